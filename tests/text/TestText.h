#pragma once
// Text in tests: expectations are written as UTF-8 literals and compared with the
// program's UTF-16 text through these.
#include <ostream>
#include <string>

#include "framework/String.h"

inline std::string Utf8(const String& text) { return Utf8Text(text).c_str(); }
inline std::string Utf8(const std::string& text) { return text; }
inline std::string Utf8(const char* text) { return text ? text : ""; }
inline std::string Utf8(const WideChar* text) { return Utf8(String(text)); }

// Text equal, whichever form each side has (String, UTF-16 or UTF-8).
#define EXPECT_TEXT_EQ(a, b) EXPECT_EQ(Utf8(a), Utf8(b))
#define ASSERT_TEXT_EQ(a, b) ASSERT_EQ(Utf8(a), Utf8(b))

// gtest prints a String that an expectation names as its UTF-8 text.
inline void PrintTo(const String& text, std::ostream* out) { *out << '"' << Utf8(text) << '"'; }
