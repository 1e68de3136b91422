#include <gtest/gtest.h>

#include <string>

#include "framework/String.h"

namespace {

// Text that fills the buffer, so that taking it again makes the string grow: the old
// buffer is released while the text is still read from it.
const char kText[] = "forty characters of text, then some more";

TEST(StringTest, AppendsATextFromItsOwnBufferWhileGrowing) {
    String s(kText);
    s.Append(s.c_str(), s.Length());
    EXPECT_EQ(std::string(s.c_str()), std::string(kText) + kText);
    String t(kText);
    t.Append(t.c_str() + 6, 10);
    EXPECT_EQ(std::string(t.c_str()), std::string(kText) + "characters");
}

TEST(StringTest, AssignsATextFromItsOwnBuffer) {
    String s(kText);
    s.Assign(s.c_str() + 6, 10);
    EXPECT_STREQ(s.c_str(), "characters");
    // A text beyond the string's end but inside its buffer, as after GetBuffer.
    String t;
    char* buffer = t.GetBuffer(100);
    memcpy(buffer, "short\0and a longer text behind it", 34);
    t.ReleaseBuffer();
    t.Assign(t.c_str() + 6, 27);
    EXPECT_STREQ(t.c_str(), "and a longer text behind it");
    String u(kText);
    u = u.c_str() + 10;
    EXPECT_STREQ(u.c_str(), kText + 10);
    u += u.c_str();
    EXPECT_EQ(std::string(u.c_str()), std::string(kText + 10) + (kText + 10));
}

}  // namespace
