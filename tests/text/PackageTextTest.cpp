/*
 * Checks how package text is turned into bytes and back, and which flag bit tells a reader that
 * the bytes are UTF-8. PackageTextForm looks at all texts together and chooses one form for them.
 * Encode and Decode call the conversion twice, first without a buffer to learn the size and then
 * with one of that size. A negative size means refusal, which they turn into a marker value that
 * the tests can compare.
 */
#include <gtest/gtest.h>

#include <string>

#include "package/PackageText.h"

namespace {

typedef std::basic_string<WideChar> Units;

Units U(std::initializer_list<unsigned> values) {
    Units units;
    for (unsigned v : values) units += (WideChar)v;
    return units;
}

TEST(PackageTextTest, SetsTheFlagOnlyWhenSomeTextIsNotAscii) {
    struct FormCase {
        std::initializer_list<Units> texts;
        bool utf8;
    } const cases[] = {
        {{}, false},
        {{U({'r', 'e', 'a', 'd', 'm', 'e'}), U({}), U({'\r', '\n', 0x7F})}, false},
        {{U({'a'}), U({'G', 'r', 0xFC})}, true},
        {{U({0x8AAC})}, true},
        {{U({0xD83C, 0xDF89}), U({'x'})}, true},
    };
    for (const FormCase& c : cases) {
        PackageTextForm form;
        // The choice covers the whole set: "a" alone would stay ASCII, but a second text with 0xFC
        // makes the form UTF-8.
        for (const Units& text : c.texts) form.Add(text.data(), (int)text.size());
        EXPECT_EQ(form.IsUtf8(), c.utf8);
        EXPECT_EQ(form.EntryFlags(), c.utf8 ? 0x0800u : 0u);
    }
}

std::string Encode(const Units& text, bool utf8) {
    int size = EncodePackageText(text.data(), (int)text.size(), utf8, 0, 0);
    if (size < 0) return "<refused>";
    std::string bytes(size, 0);
    EncodePackageText(text.data(), (int)text.size(), utf8, &bytes[0], size);
    return bytes;
}

TEST(PackageTextTest, StoresAsciiAsItIsAndTheRestInUtf8) {
    EXPECT_EQ(Encode(U({'a', '.', 't'}), false), "a.t");
    EXPECT_EQ(Encode(U({'a', '.', 't'}), true), "a.t");
    EXPECT_EQ(Encode(U({'G', 0xFC}), true), "G\xC3\xBC");
    // Text beyond ASCII is refused here rather than stored in some code page. Half a surrogate
    // pair is refused even in UTF-8, which has no encoding for it.
    EXPECT_EQ(Encode(U({'G', 0xFC}), false), "<refused>");
    EXPECT_EQ(Encode(U({0xD83C}), true), "<refused>");
}

Units Decode(const std::string& bytes, unsigned flags,
             ConversionErrors errors = CONVERT_STRICT) {
    const AnsiCodePage& ansi = Windows1252CodePage();
    int count = DecodePackageText(bytes.data(), (int)bytes.size(), flags, ansi, 0, 0, errors);
    // 0xDEAD is a trail surrogate, which alone is never valid text, so the marker cannot be
    // mistaken for a decoded result.
    if (count < 0) return U({0xDEAD});
    Units units(count, 0);
    DecodePackageText(bytes.data(), (int)bytes.size(), flags, ansi, &units[0], count, errors);
    return units;
}

TEST(PackageTextTest, DecodesByTheEntrysFlag) {
    // Only bit 0x0800 decides: 0x0802 is read strictly as UTF-8, while 0x0002 is read through the
    // ANSI code page.
    struct DecodeCase {
        const char* what;
        std::string bytes;
        unsigned flags;
        Units text;
    } const cases[] = {
        {"ASCII without the bit", "readme.txt", 0x0002,
         U({'r', 'e', 'a', 'd', 'm', 'e', '.', 't', 'x', 't'})},
        {"ANSI without the bit", "Gr\xFC\xDF" "e", 0x0002, U({'G', 'r', 0xFC, 0xDF, 'e'})},
        {"the same bytes with the bit: invalid", "Gr\xFC\xDF" "e", 0x0802, U({0xDEAD})},
        {"UTF-8 with the bit", "Gr\xC3\xBC\xC3\x9F" "e", 0x0800, U({'G', 'r', 0xFC, 0xDF, 'e'})},
        {"UTF-8 without the bit reads as ANSI", "\xC3\xBC", 0, U({0xC3, 0xBC})},
        {"emoji", "\xF0\x9F\x8E\x89", 0x0800, U({0xD83C, 0xDF89})},
        {"encoded surrogate", "\xED\xA0\xBC", 0x0800, U({0xDEAD})},
        {"overlong dot", "\xC0\xAE", 0x0800, U({0xDEAD})},
        {"composed", "Caf\xC3\xA9", 0x0800, U({'C', 'a', 'f', 0xE9})},
        {"decomposed", "Cafe\xCC\x81", 0x0800, U({'C', 'a', 'f', 'e', 0x0301})},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(Decode(c.bytes, c.flags), c.text) << c.what;
    EXPECT_EQ(Decode("a\xFF", 0x0800, CONVERT_REPLACE), U({'a', 0xFFFD}));
}

}  // namespace
