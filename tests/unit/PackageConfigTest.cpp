/*
 * Checks the package configuration record in both directions: a config is serialised to bytes,
 * compared with a literal, and parsed back into a second config. The record is five NUL-terminated
 * strings (product, caption, address, licence, info) followed by the OS mask and the file count,
 * four bytes each with the low byte first. Further tests cut the record short, add bytes after it,
 * and switch the text encoding through a flag passed to the parser.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "package/PackageConfig.h"
#include "tests/text/TestText.h"

namespace {

// The size is given separately because the expected bytes contain NULs and cannot be measured as a
// string. For "Demo" and "Hi" it is 4 + 2 characters, 5 terminators and 8 bytes of numbers, 19 in
// all.
struct RecordCase {
    const char* label;
    const char* product;
    const char* caption;
    const char* url;
    const char* license;
    const char* info;
    int mask;
    unsigned count;
    const char* bytes;
    unsigned size;
};

const RecordCase kRecords[] = {
    {"all empty", "", "", "", "", "", 0, 1,
     "\0\0\0\0\0" "\0\0\0\0" "\1\0\0\0", 13},
    {"demo with info", "Demo", "", "", "", "Hi", 0xE0, 2,
     "Demo\0\0\0\0Hi\0" "\xE0\0\0\0" "\2\0\0\0", 19},
    {"line ends kept", "P", "C", "http://x", "a\r\nb", "", 0x3FF, 0,
     "P\0C\0http://x\0a\r\nb\0\0" "\xFF\3\0\0" "\0\0\0\0", 27},
};

class RecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordTest, SerialisesToTheExactBytesAndParsesBack) {
    const RecordCase& c = GetParam();
    PackageConfig config;
    config.ProductName = c.product;
    config.WebCaption = c.caption;
    config.WebUrl = c.url;
    config.LicenseText = c.license;
    config.InfoText = c.info;
    config.TargetOsMask = c.mask;
    config.FileCount = c.count;

    unsigned size = 0;
    // The buffer belongs to the caller, who frees it with delete[]. The false argument asks for
    // plain text, which the rows satisfy by being ASCII.
    unsigned char* bytes = SerializePackageConfig(config, false, &size);
    ASSERT_NE(bytes, nullptr);
    // This must stop the test on a mismatch, since the memcmp below reads size bytes from both
    // sides.
    ASSERT_EQ(size, c.size);
    EXPECT_EQ(0, memcmp(bytes, c.bytes, size));

    PackageConfig back;
    ASSERT_TRUE(ParsePackageConfig(bytes, size, 0, Windows1252CodePage(), back));
    EXPECT_STREQ(Utf8(back.ProductName).c_str(), c.product);
    EXPECT_STREQ(Utf8(back.WebCaption).c_str(), c.caption);
    EXPECT_STREQ(Utf8(back.WebUrl).c_str(), c.url);
    EXPECT_STREQ(Utf8(back.LicenseText).c_str(), c.license);
    EXPECT_STREQ(Utf8(back.InfoText).c_str(), c.info);
    EXPECT_EQ(back.TargetOsMask, c.mask);
    EXPECT_EQ(back.FileCount, c.count);
    delete[] bytes;
}

INSTANTIATE_TEST_SUITE_P(Records, RecordTest, ::testing::ValuesIn(kRecords));

TEST(RecordParse, RefusesEveryTruncationWithoutReadingBeyondTheSize) {
    const unsigned char demo[] = "Demo\0\0\0\0Hi\0\xE0\0\0\0\2\0\0\0";
    // The full record is 19 bytes, so 18 is the longest cut and lacks just the last byte of the
    // count.
    for (unsigned size = 0; size < 19; ++size) {
        // A copy of exactly `size` bytes on the heap, so that a read beyond it would be
        // a read of bytes that are not part of the record.
        unsigned char* copy = new unsigned char[size ? size : 1];
        memcpy(copy, demo, size);
        PackageConfig config;
        EXPECT_FALSE(ParsePackageConfig(copy, size, 0, Windows1252CodePage(), config)) << "size " << size;
        delete[] copy;
    }
}

TEST(RecordParse, IgnoresBytesAfterTheCount) {
    const unsigned char record[] = "A\0\0\0\0\0\x80\0\0\0\3\0\0\0trailing";
    PackageConfig config;
    // The 1 taken off is the NUL the compiler adds to the literal, which is not part of the input.
    ASSERT_TRUE(ParsePackageConfig(record, sizeof(record) - 1, 0, Windows1252CodePage(), config));
    EXPECT_STREQ(Utf8(config.ProductName).c_str(), "A");
    EXPECT_EQ(config.TargetOsMask, 0x80);
    EXPECT_EQ(config.FileCount, 3u);
}

TEST(RecordText, TakesUtf8UnderBit11AndTheAnsiCodePageWithout) {
    PackageConfig config;
    // The literal is split before "e" because e is a hex digit and would otherwise be read as part
    // of the \x9F escape.
    config.ProductName = "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC";
    config.LicenseText = "\xCE\x91";
    unsigned size = 0;
    EXPECT_EQ(SerializePackageConfig(config, false, &size), nullptr);  // not ASCII
    unsigned char* bytes = SerializePackageConfig(config, true, &size);
    ASSERT_NE(bytes, nullptr);
    // 14 bytes of product name, 2 of licence, 5 terminators and 8 bytes of numbers make 29.
    ASSERT_EQ(size, 14u + 2 + 5 + 8);
    EXPECT_EQ(0, memcmp(bytes, "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\0\0\0\xCE\x91\0", 20));
    PackageConfig back;
    RecordTextSpans spans;
    ASSERT_TRUE(ParsePackageConfig(bytes, size, 0x0800, Windows1252CodePage(), back, &spans));
    EXPECT_EQ(Utf8(back.ProductName), Utf8(config.ProductName));
    EXPECT_EQ(Utf8(back.LicenseText), "\xCE\x91");
    // Spans count bytes of the record, not characters: 14 for the product name plus the
    // terminators of product, caption and address give 17. The length leaves out the licence's own
    // terminator.
    EXPECT_EQ(spans.license.offset, 17u);
    EXPECT_EQ(spans.license.length, 2u);
    // The same bytes without the bit are Windows-1252 text: another product name.
    ASSERT_TRUE(ParsePackageConfig(bytes, size, 0, Windows1252CodePage(), back));
    EXPECT_EQ(Utf8(back.ProductName), "Gr\xC3\x83\xC2\xBC\xC3\x83\xC5\xB8" "e \xC3\xA6\xE2\x80\x94\xC2\xA5\xC3\xA6\xC5\x93\xC2\xAC");
    delete[] bytes;
    // Under the bit a string that is not UTF-8 makes the record damaged.
    const unsigned char broken[] = "Gr\xFC\0\0\0\0\0\0\0\0\0\0\0\0\0";
    // The byte FC cannot occur in UTF-8, but in Windows-1252 it is a letter, so only the flag
    // decides whether these 16 bytes parse.
    EXPECT_FALSE(ParsePackageConfig(broken, 16, 0x0800, Windows1252CodePage(), back));
    EXPECT_TRUE(ParsePackageConfig(broken, 16, 0, Windows1252CodePage(), back));
}

}  // namespace
