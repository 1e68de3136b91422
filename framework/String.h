#pragma once
#include <stdarg.h>

#include "WideChar.h"

class Utf8Text;

// The framework's one text type: UTF-16 on the process heap, passed to the system's wide
// functions as it is and converted to bytes only at the edges (the package, text files,
// a native file system) through Utf8Text and the code page seam. It stays small on
// purpose: std::string would pull a large part of libstdc++ into every program built on
// the framework. The buffer always holds a terminating NUL.
//
// Narrow literals ("add%02d", "Could not create directory ") are UTF-8, so that code
// shared with the native build keeps plain literals; Windows-only code may use L"".
class String {
public:
    String();
    String(const WideChar* text);
    String(const WideChar* text, int length);
    String(const char* utf8);
    String(const String& other);
    ~String();

    // Strict: false, leaving `text` empty, for bytes that are not valid UTF-8.
    static bool FromUtf8(const char* bytes, int length, String& text);

    String& operator=(const String& other);
    String& operator=(const WideChar* text);
    String& operator=(const char* utf8);
    String& operator+=(const String& other);
    String& operator+=(const WideChar* text);
    String& operator+=(const char* utf8);
    String& operator+=(WideChar c);

    const WideChar* c_str() const { return m_data ? m_data : kEmpty; }
    int Length() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    WideChar operator[](int index) const { return c_str()[index]; }

    bool operator==(const String& other) const;
    bool operator!=(const String& other) const { return !(*this == other); }
    bool operator==(const char* utf8) const { return *this == String(utf8); }
    bool operator!=(const char* utf8) const { return !(*this == utf8); }
    // Equal as Windows compares file names: each unit upper-cased (FileNameCase.h).
    bool EqualsNoCase(const String& other) const {
        return EqualNoCase(c_str(), m_length, other.c_str(), other.m_length);
    }
    static bool EqualNoCase(const WideChar* left, int leftLength, const WideChar* right,
                            int rightLength);

    // Position of the last occurrence of c, or -1.
    int ReverseFind(WideChar c) const;
    String Left(int count) const;
    String Mid(int start) const;

    // Room for at least `length` units plus NUL; ReleaseBuffer takes the length from the
    // terminator (or the given length) after a platform call filled it.
    WideChar* GetBuffer(int length);
    void ReleaseBuffer(int length = -1);

    void Empty();
    // The text may lie inside this string's own buffer.
    void Assign(const WideChar* text, int length);
    void Append(const WideChar* text, int length);

    // printf-style, with a narrow format: %s takes a `const WideChar*` (a String's c_str),
    // %d and %u an int, %x an unsigned in hexadecimal, %ld, %lu and %lx a long, %I64u an
    // unsigned 64-bit number; a width
    // with an optional leading 0 ("%02d") and %% as usual. Nothing else is understood.
    static String Format(const char* format, ...);
    static String FormatV(const char* format, va_list args);
    // A count with its thousands separated as people read it: 10000000 as "10,000,000".
    static String GroupedDigits(unsigned long long value);

private:
    bool Reserve(int capacity);
    bool IsInBuffer(const WideChar* text) const;
    // Puts the text (length > 0) at `at`, 0 or the end, and ends the string after it.
    void WriteAt(int at, const WideChar* text, int length);

    static const WideChar kEmpty[1];
    WideChar* m_data;
    int m_length;
    int m_capacity;
};

String operator+(const String& left, const String& right);
String operator+(const String& left, const char* right);
String operator+(const char* left, const String& right);

// A text as UTF-8 bytes, for the edges that speak bytes: file names on POSIX, the
// package's names and record, the console. Broken UTF-16 (a surrogate without its
// partner) becomes U+FFFD; IsValid says whether there was any.
class Utf8Text {
public:
    explicit Utf8Text(const String& text);
    Utf8Text(const WideChar* text, int length);
    ~Utf8Text();

    const char* c_str() const { return m_bytes ? m_bytes : ""; }
    int Length() const { return m_length; }
    bool IsValid() const { return m_valid; }

private:
    Utf8Text(const Utf8Text&);
    Utf8Text& operator=(const Utf8Text&);
    void Convert(const WideChar* text, int length);

    char* m_bytes;
    int m_length;
    bool m_valid;
};
