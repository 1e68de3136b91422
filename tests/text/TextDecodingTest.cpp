/*
 * Checks how bytes of unknown encoding become UTF-16. A mark at the start decides first; without
 * one, valid UTF-8 is read as such and other bytes go through the ANSI code page, here
 * Windows-1252. Each row of the table is put to both the detection and the decoding.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/TextDecoding.h"

namespace {

typedef std::basic_string<WideChar> Units;

Units Decode(const std::string& bytes) {
    const AnsiCodePage& ansi = Windows1252CodePage();
    int count = DecodeText(bytes.data(), (int)bytes.size(), ansi, 0, 0);
    Units units(count, 0);
    // The writing pass must return the same count as the measuring pass, since the buffer was
    // sized by it.
    EXPECT_EQ(DecodeText(bytes.data(), (int)bytes.size(), ansi, &units[0], count), count);
    return units;
}

Units U(std::initializer_list<unsigned> values) {
    Units units;
    for (unsigned v : values) units += (WideChar)v;
    return units;
}

struct TextCase {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
    Units text;
};

// Rows with a NUL give their length, as a plain literal would stop there. Text ends at its first
// NUL before the encoding is judged: C3 A9 00 FF counts as UTF-8 although FF never occurs in it.
// In UTF-16 only a whole zero unit ends the text, not the zero byte inside 'a'.
const TextCase kCases[] = {
    {"empty", std::string(), TEXT_UTF8, Units()},
    {"ASCII, CRLF kept", "a\r\nb", TEXT_UTF8, U({'a', '\r', '\n', 'b'})},
    {"UTF-8 without a mark", "\xCE\x91\xCE\xB2", TEXT_UTF8, U({0x0391, 0x03B2})},
    {"UTF-8 with a mark", "\xEF\xBB\xBF\xE8\xAA\xAC", TEXT_UTF8_BOM, U({0x8AAC})},
    {"UTF-8 mark alone", "\xEF\xBB\xBF", TEXT_UTF8_BOM, Units()},
    {"broken UTF-8 under a mark", "\xEF\xBB\xBF" "a\xFF" "b", TEXT_UTF8_BOM,
     U({'a', 0xFFFD, 'b'})},
    {"Windows-1252 without a mark", "Gr\xFC\xDF" "e \x80", TEXT_ANSI,
     U({'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x20AC})},
    {"UTF-16 LE", std::string("\xFF\xFE" "a\0\xAC\x8A", 6), TEXT_UTF16LE_BOM,
     U({'a', 0x8AAC})},
    {"UTF-16 BE", std::string("\xFE\xFF\0a\x8A\xAC", 6), TEXT_UTF16BE_BOM, U({'a', 0x8AAC})},
    {"UTF-16 LE pair", std::string("\xFF\xFE\x3C\xD8\x89\xDF", 6), TEXT_UTF16LE_BOM,
     U({0xD83C, 0xDF89})},
    {"UTF-16 LE unpaired", std::string("\xFF\xFE\x89\xDF" "b\0\x3C\xD8", 8),
     TEXT_UTF16LE_BOM, U({0xFFFD, 'b', 0xFFFD})},
    {"UTF-16 LE odd last byte", std::string("\xFF\xFE" "a\0b", 5), TEXT_UTF16LE_BOM,
     U({'a'})},
    {"UTF-16 cut at its NUL", std::string("\xFF\xFE" "a\0\0\0b\0", 8), TEXT_UTF16LE_BOM,
     U({'a'})},
    {"UTF-8 cut at its NUL", std::string("\xC3\xA9\0\xFF", 4), TEXT_UTF8, U({0xE9})},
    {"ANSI cut at its NUL", std::string("\xE9\0z", 3), TEXT_ANSI, U({0xE9})},
    {"a lone FF is no mark", "\xFF" "a", TEXT_ANSI, U({0xFF, 'a'})},
};

TEST(TextDecodingTest, ReadsTheMarkThenValidUtf8ThenTheAnsiCodePage) {
    for (const TextCase& c : kCases) {
        EXPECT_EQ(DetectTextEncoding(c.bytes.data(), (int)c.bytes.size()), c.encoding)
            << c.what;
        EXPECT_EQ(Decode(c.bytes), c.text) << c.what;
    }
}

}  // namespace
