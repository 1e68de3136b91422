/*
 * Exercises a String that holds UTF-16 and is filled from UTF-8 or wide text: changing it from its
 * own buffer, converting both ways, comparing without case, formatting and grouping digits.
 * Results are mostly turned back into UTF-8, so that the expected values can be plain literals.
 * The tests share nothing but the constant kText.
 */
#include <gtest/gtest.h>

#include <string.h>
#include <string>

#include "framework/String.h"
#include "tests/text/TestText.h"

namespace {

// Text that fills the buffer, so that taking it again makes the string grow: the old
// buffer is released while the text is still read from it.
const char kText[] = "forty characters of text, then some more";

TEST(StringTest, AppendsATextFromItsOwnBufferWhileGrowing) {
    String s(kText);
    s.Append(s.c_str(), s.Length());
    EXPECT_EQ(Utf8(s), std::string(kText) + kText);
    String t(kText);
    // Ten characters from offset 6 are the word "characters", so here the source lies inside the
    // old buffer and not at its start.
    t.Append(t.c_str() + 6, 10);
    EXPECT_EQ(Utf8(t), std::string(kText) + "characters");
}

TEST(StringTest, AssignsATextFromItsOwnBuffer) {
    String s(kText);
    // Source and target overlap: the text has to move to the front of the buffer it is read from.
    s.Assign(s.c_str() + 6, 10);
    EXPECT_TEXT_EQ(s.c_str(), "characters");
    // A text beyond the string's end but inside its buffer, as after GetBuffer.
    String t;
    WideChar* buffer = t.GetBuffer(100);
    const WideChar behind[] = L"short\0and a longer text behind it";
    memcpy(buffer, behind, sizeof behind);
    // The length is taken up to the first zero, which leaves "short". The 27 units from offset 6
    // stay in the buffer behind it, and the next line assigns them.
    t.ReleaseBuffer();
    t.Assign(t.c_str() + 6, 27);
    EXPECT_TEXT_EQ(t.c_str(), "and a longer text behind it");
    String u(kText);
    u = u.c_str() + 10;
    EXPECT_TEXT_EQ(u.c_str(), kText + 10);
    u += u.c_str();
    EXPECT_EQ(Utf8(u), std::string(kText + 10) + (kText + 10));
}

TEST(StringTest, HoldsUtf16AndTakesUtf8LiteralsAndStrictUtf8) {
    String text("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x8E\x89");
    // Five letters, a space and the two surrogates.
    ASSERT_EQ(text.Length(), 8);   // the emoji is two units
    EXPECT_EQ((unsigned)text[2], 0xFCu);
    EXPECT_EQ((unsigned)text[6], 0xD83Cu);
    EXPECT_EQ(Utf8(text), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x8E\x89");
    String parsed;
    // C0 AF is an overlong form of the slash, which strict UTF-8 forbids. The whole text is
    // refused, the good "a" before it included.
    EXPECT_FALSE(String::FromUtf8("a\xC0\xAF", 3, parsed));
    EXPECT_TRUE(parsed.IsEmpty());
    EXPECT_TRUE(String::FromUtf8("\xE8\xAA\xAC", 3, parsed));
    EXPECT_EQ(parsed.Length(), 1);
    // A lone surrogate has no UTF-8 form: the bytes carry U+FFFD and say so.
    const WideChar lone[] = {0xD83C};
    Utf8Text broken(lone, 1);
    EXPECT_FALSE(broken.IsValid());
    EXPECT_STREQ(broken.c_str(), "\xEF\xBF\xBD");
}

TEST(StringTest, ComparesWithoutCaseAsWindowsComparesFileNames) {
    EXPECT_TRUE(String("Readme.TXT").EqualsNoCase("README.txt"));
    // The sharp s stands on both sides, as it has no single capital to be matched with; ü and Ü
    // are the pair under test.
    EXPECT_TRUE(String("gr\xC3\xBC\xC3\x9F" "e").EqualsNoCase("GR\xC3\x9C\xC3\x9F" "E"));
    EXPECT_TRUE(String("\xCE\xB5\xCE\xBB").EqualsNoCase("\xCE\x95\xCE\x9B"));   // Greek
    EXPECT_TRUE(String("\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB").EqualsNoCase("\xD0\xA4\xD0\x90\xD0\x99\xD0\x9B"));
    // Turning both sides into capitals by full Unicode rules would make these equal; file names
    // keep them apart.
    EXPECT_FALSE(String("\xC4\xB1").EqualsNoCase("I"));   // dotless i
    EXPECT_FALSE(String("a").EqualsNoCase("ab"));
}

// %s takes wide text although the format is narrow. The unsigned values lie above the signed range
// of their size, so treating one as signed would show a minus sign.
TEST(StringTest, FormatsWithANarrowFormatAndWideTexts) {
    String name("Gr\xC3\xBC\xC3\x9F" "e");
    String text = String::Format("%s|%d|%02d|%u|%x|%5d|%lu|%I64u|%%", name.c_str(), -42, 7,
                                 3000000000u, 255u, 12, 4000000000ul, 18446744073709551615ull);
    EXPECT_EQ(Utf8(text), "Gr\xC3\xBC\xC3\x9F" "e|-42|07|3000000000|ff|   12|4000000000|"
                          "18446744073709551615|%");
    EXPECT_EQ(Utf8(String::Format("%I64u bytes", 0ull)), "0 bytes");
    EXPECT_EQ(Utf8(String::Format("%I64u", 10000000000ull)), "10000000000");
}

// The cases sit on both sides of the first comma and end with the largest 64-bit value, the
// longest result there can be: 20 digits and 6 commas.
TEST(StringTest, GroupsDigitsByThousands) {
    const struct { unsigned long long value; const char* text; } cases[] = {
        {0, "0"},         {999, "999"},           {1000, "1,000"},
        {123456, "123,456"}, {10000000, "10,000,000"},
        {18446744073709551615ull, "18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8(String::GroupedDigits(c.value)), c.text);
}

}  // namespace
