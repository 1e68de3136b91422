/*
 * Exercises the conversions between UTF-8 and UTF-16, strict and replacing, and the ASCII test.
 * Both directions return the full size of the result even when the buffer is missing or too small,
 * so the tests measure first and write second. Strict conversion returns a negative number for
 * broken input, while replacing puts U+FFFD in its place and goes on.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "framework/Utf8.h"

namespace {

// UTF-16 as a list of units, for readable expectations.
typedef std::basic_string<WideChar> Units;

Units ToUtf16(const char* bytes, int length, ConversionErrors errors) {
    int count = Utf8ToUtf16(bytes, length, 0, 0, errors);
    if (count < 0) return Units(1, (WideChar)0xDEAD);   // stands for "refused"
    Units units(count, 0);
    EXPECT_EQ(Utf8ToUtf16(bytes, length, &units[0], count, errors), count);
    return units;
}

Units U(std::initializer_list<unsigned> values) {
    Units units;
    for (unsigned v : values) units += (WideChar)v;
    return units;
}

// Has to stand before kUtf8Cases: objects in one file are initialised in the order of their
// definitions, and the table copies this value.
const Units kRefused = U({0xDEAD});

struct Utf8Case {
    const char* what;
    const char* bytes;
    Units strict;     // kRefused when strict decoding refuses
    Units replaced;
};

// One U+FFFD replaces the longest run of bytes that could still have begun a valid character. E8
// AA cut short gives one. ED A0 80 gives three, because ED cannot be followed by A0 and neither A0
// nor 80 can begin a character.
const Utf8Case kUtf8Cases[] = {
    {"ASCII", "readme.txt", U({'r', 'e', 'a', 'd', 'm', 'e', '.', 't', 'x', 't'}),
     U({'r', 'e', 'a', 'd', 'm', 'e', '.', 't', 'x', 't'})},
    {"two bytes", "\xC3\xBC", U({0xFC}), U({0xFC})},
    {"three bytes", "\xE8\xAA\xAC", U({0x8AAC}), U({0x8AAC})},
    {"four bytes, a pair", "\xF0\x9F\x8E\x89", U({0xD83C, 0xDF89}), U({0xD83C, 0xDF89})},
    {"highest", "\xF4\x8F\xBF\xBF", U({0xDBFF, 0xDFFF}), U({0xDBFF, 0xDFFF})},
    {"above U+10FFFF", "\xF4\x90\x80\x80", kRefused, U({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
    {"lead F5", "\xF5\x80\x80\x80", kRefused, U({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
    {"overlong slash", "\xC0\xAF", kRefused, U({0xFFFD, 0xFFFD})},
    {"overlong C1", "\xC1\xBF", kRefused, U({0xFFFD, 0xFFFD})},
    {"overlong three", "\xE0\x80\xAF", kRefused, U({0xFFFD, 0xFFFD, 0xFFFD})},
    {"overlong four", "\xF0\x80\x80\xAF", kRefused, U({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
    {"encoded lead surrogate", "\xED\xA0\x80", kRefused, U({0xFFFD, 0xFFFD, 0xFFFD})},
    {"encoded trail surrogate", "\xED\xBF\xBF", kRefused, U({0xFFFD, 0xFFFD, 0xFFFD})},
    {"stray continuation", "a\x80z", kRefused, U({'a', 0xFFFD, 'z'})},
    {"cut at the end", "a\xE8\xAA", kRefused, U({'a', 0xFFFD})},
    {"cut before ASCII", "\xE8\xAA" "b", kRefused, U({0xFFFD, 'b'})},
    {"Latin-1 byte", "Gr\xFC\xDF" "e", kRefused, U({'G', 'r', 0xFFFD, 0xFFFD, 'e'})},
};

TEST(Utf8Test, DecodesValidTextAndRefusesOrReplacesEveryBrokenForm) {
    for (const Utf8Case& c : kUtf8Cases) {
        int length = (int)strlen(c.bytes);
        EXPECT_EQ(ToUtf16(c.bytes, length, CONVERT_STRICT), c.strict) << c.what;
        EXPECT_EQ(ToUtf16(c.bytes, length, CONVERT_REPLACE), c.replaced) << c.what;
        // The quick check must accept exactly the bytes that strict decoding accepts.
        EXPECT_EQ(IsValidUtf8(c.bytes, length), c.strict != kRefused) << c.what;
    }
}

TEST(Utf8Test, EncodesEveryCodePointBackToItsBytes) {
    // The last two texts sit on the length borders: 7F and C2 80 are the last one-byte and first
    // two-byte forms, U+FFFF and U+10000 the last of three bytes and the first of four, which
    // needs a surrogate pair.
    const char* texts[] = {"Gr\xC3\xBC\xC3\x9F" "e", "\xE8\xAA\xAC\xE6\x98\x8E.txt",
                           "emoji \xF0\x9F\x8E\x89.txt", "\xCE\x95\xCE\xBB", "\x7F\xC2\x80",
                           "\xEF\xBF\xBF\xF0\x90\x80\x80"};
    for (const char* text : texts) {
        Units units = ToUtf16(text, (int)strlen(text), CONVERT_STRICT);
        int size = Utf16ToUtf8(units.data(), (int)units.size(), 0, 0);
        ASSERT_EQ(size, (int)strlen(text)) << text;
        std::string back(size, 0);
        Utf16ToUtf8(units.data(), (int)units.size(), &back[0], size);
        EXPECT_EQ(back, text);
    }
}

TEST(Utf8Test, RefusesOrReplacesASurrogateWithoutItsPartner) {
    // The third text has both halves of a pair in the wrong order, so neither counts as a partner
    // to the other.
    const Units unpaired[] = {U({0xD83C}), U({'a', 0xDF89}), U({0xDF89, 0xD83C}),
                              U({0xD83C, 'x'})};
    for (const Units& units : unpaired) {
        // Called without an error mode, the conversion is strict.
        EXPECT_EQ(Utf16ToUtf8(units.data(), (int)units.size(), 0, 0), -1);
        int size = Utf16ToUtf8(units.data(), (int)units.size(), 0, 0, CONVERT_REPLACE);
        std::string text(size, 0);
        Utf16ToUtf8(units.data(), (int)units.size(), &text[0], size, CONVERT_REPLACE);
        EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos);
        EXPECT_TRUE(IsValidUtf8(text.data(), size));
    }
}

TEST(Utf8Test, WritesNoMoreThanTheCapacityAndStillCountsAll) {
    // The ones show which units were left untouched: with room for two, the call still returns 4
    // and out[2] keeps its 1.
    WideChar out[3] = {1, 1, 1};
    EXPECT_EQ(Utf8ToUtf16("abcd", 4, out, 2), 4);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 'b');
    EXPECT_EQ(out[2], 1);
    char bytes[2] = {1, 1};
    const WideChar umlaut[] = {0xFC};
    // The character needs C3 BC but has room for one byte. Only the byte past the capacity is
    // checked, so what becomes of the first is left open.
    EXPECT_EQ(Utf16ToUtf8(umlaut, 1, bytes, 1), 2);
    EXPECT_EQ(bytes[1], 1);
}

TEST(Utf8Test, CallsOnlyTextBelow0x80Ascii) {
    const WideChar ascii[] = {'a', 0x7F}, latin[] = {'a', 0x80};
    EXPECT_TRUE(IsAscii(ascii, 2));
    EXPECT_FALSE(IsAscii(latin, 2));
    EXPECT_TRUE(IsAscii("file.dat", 8));
    EXPECT_FALSE(IsAscii("caf\xC3\xA9", 5));
    // 5C alone would be an ASCII backslash; the lead byte 83 is what makes the text non-ASCII.
    EXPECT_FALSE(IsAscii("\x83\x5C", 2));   // Shift-JIS "ソ"
}

}  // namespace
