/*
 * Pins when a store must change its encoding to take a value, and what the converted bytes look
 * like. Stores that begin with a Unicode mark are written as they are; one without a mark is
 * converted to UTF-16 when the value does not fit.
 */
#include <gtest/gtest.h>

#include <string>

#include "builder/StoreEncoding.h"

namespace {

TEST(StoreEncodingTest, ConvertsAnAnsiStoreOnlyForAValueOutsideItsCodePage) {
    struct ActionCase {
        TextEncoding encoding;
        bool fits;
        StoreAction action;
    } const cases[] = {
        {TEXT_ANSI, true, STORE_WRITE_AS_IS},
        {TEXT_UTF8, true, STORE_WRITE_AS_IS},          // plain ASCII: still ANSI
        {TEXT_ANSI, false, STORE_CONVERT_TO_UTF16},
        {TEXT_UTF8, false, STORE_CONVERT_TO_UTF16},
        {TEXT_UTF16LE_BOM, false, STORE_WRITE_AS_IS},
        {TEXT_UTF16LE_BOM, true, STORE_WRITE_AS_IS},
        {TEXT_UTF8_BOM, false, STORE_WRITE_AS_IS},
    };
    for (const ActionCase& c : cases)
        EXPECT_EQ(ChooseStoreAction(c.encoding, c.fits), c.action) << c.encoding << c.fits;
}

TEST(StoreEncodingTest, RewritesAnAnsiStoreAsUtf16LineForLine) {
    std::string ansi = "[Gr\xFC\xDF" "e]\r\nadd01=C:\\\x80.txt\r\n";
    const AnsiCodePage& codePage = Windows1252CodePage();
    int size = AnsiStoreAsUtf16(ansi.data(), (int)ansi.size(), codePage, 0, 0);
    // Two bytes of mark, then two for each ANSI byte. This sum relies on Windows-1252 giving one
    // unit per byte.
    ASSERT_EQ(size, 2 + 2 * (int)ansi.size());
    std::string utf16(size, 0);
    ASSERT_EQ(AnsiStoreAsUtf16(ansi.data(), (int)ansi.size(), codePage, &utf16[0], size), size);
    EXPECT_EQ(utf16.substr(0, 8), std::string("\xFF\xFE[\0G\0r\0", 8));
    EXPECT_EQ(utf16.substr(8, 4), std::string("\xFC\0\xDF\0", 4));
    // The last 14 bytes are seven units, the euro sign, ".txt" and CRLF; the first 10 of them
    // leave out the line end.
    EXPECT_EQ(utf16.substr(size - 14, 10), std::string("\xAC\x20.\0t\0x\0t\0", 10));
    // Read back by the same rule as any text file: the same text.
    int units = DecodeText(utf16.data(), size, codePage, 0, 0);
    std::basic_string<WideChar> back(units, 0), original(ansi.size(), 0);
    DecodeText(utf16.data(), size, codePage, &back[0], units);
    DecodeText(ansi.data(), (int)ansi.size(), codePage, &original[0], (int)original.size());
    EXPECT_EQ(back, original);
}

}  // namespace
