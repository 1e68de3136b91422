#include <gtest/gtest.h>

#include <string>

#include "builder/FileVersion.h"
#include "tests/text/TestText.h"

namespace {

// A version block as GetFileVersionInfoA gives it: header, UTF-16 key, padding to 4,
// then the fixed file information.
std::string Block(const char* key, DWORD ms, DWORD ls) {
    std::string block(6, '\0');
    for (const char* c = key;; ++c) {
        block.push_back(*c);
        block.push_back('\0');
        if (!*c) break;
    }
    while (block.size() % 4) block.push_back('\0');
    DWORD fixed[13] = {0xFEEF04BD, 0x00010000, ms, ls};
    block.append((const char*)fixed, sizeof(fixed));
    return block;
}

TEST(FileVersionTest, ReadsTheFileVersionAfterTheAlignedKey) {
    // Keys whose end lands on either side of a 4-byte boundary.
    for (const char* key : {"VS_VERSION_INFO", "VS_VERSION_INF", "A", ""}) {
        std::string block = Block(key, 0x00010002, 0x00030004);
        DWORD ms = 0, ls = 0;
        ASSERT_TRUE(ReadFileVersion((const unsigned char*)block.data(), block.size(), ms, ls)) << key;
        EXPECT_EQ(0x00010002u, ms) << key;
        EXPECT_EQ(0x00030004u, ls) << key;
    }
}

TEST(FileVersionTest, RefusesABlockTooShortForTheVersionWords) {
    std::string block = Block("VS_VERSION_INFO", 1, 2);
    size_t needed = 40 + 16;  // key ends at 38, fixed information at 40, words end at 56
    DWORD ms, ls;
    EXPECT_TRUE(ReadFileVersion((const unsigned char*)block.data(), needed, ms, ls));
    for (size_t size : {needed - 1, (size_t)20, (size_t)6, (size_t)0})
        EXPECT_FALSE(ReadFileVersion((const unsigned char*)block.data(), size, ms, ls)) << size;
    // A key without its terminator runs to the end of the block.
    std::string unterminated(6, '\0');
    unterminated += std::string("A\0B\0C\0D\0", 8);
    EXPECT_FALSE(ReadFileVersion((const unsigned char*)unterminated.data(), unterminated.size(), ms, ls));
}

TEST(FileVersionTest, FormatsEveryPartAsAnUnsigned16BitNumber) {
    EXPECT_STREQ("Version 1.2.3 (build 4)", Utf8(FormatFileVersion(0x00010002, 0x00030004)).c_str());
    EXPECT_TEXT_EQ("Version 65535.32768.40000 (build 65535)",
                 FormatFileVersion(0xFFFF8000, 0x9C40FFFF).c_str());
    EXPECT_STREQ("Version 0.0.0 (build 0)", Utf8(FormatFileVersion(0, 0)).c_str());
}

TEST(FileVersionTest, AMissingFileHasNoVersionLine) {
    EXPECT_STREQ("", Utf8(FileVersionLine("no such file here.exe")).c_str());
}

}  // namespace
