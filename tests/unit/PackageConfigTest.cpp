#include <gtest/gtest.h>

#include <string.h>

#include "package/PackageConfig.h"

namespace {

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
    unsigned char* bytes = SerializePackageConfig(config, &size);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(size, c.size);
    EXPECT_EQ(0, memcmp(bytes, c.bytes, size));

    PackageConfig back;
    ASSERT_TRUE(ParsePackageConfig(bytes, size, back));
    EXPECT_STREQ(back.ProductName.c_str(), c.product);
    EXPECT_STREQ(back.WebCaption.c_str(), c.caption);
    EXPECT_STREQ(back.WebUrl.c_str(), c.url);
    EXPECT_STREQ(back.LicenseText.c_str(), c.license);
    EXPECT_STREQ(back.InfoText.c_str(), c.info);
    EXPECT_EQ(back.TargetOsMask, c.mask);
    EXPECT_EQ(back.FileCount, c.count);
    delete[] bytes;
}

INSTANTIATE_TEST_SUITE_P(Records, RecordTest, ::testing::ValuesIn(kRecords));

TEST(RecordParse, RefusesEveryTruncationWithoutReadingBeyondTheSize) {
    const unsigned char demo[] = "Demo\0\0\0\0Hi\0\xE0\0\0\0\2\0\0\0";
    for (unsigned size = 0; size < 19; ++size) {
        // A copy of exactly `size` bytes on the heap, so that a read beyond it would be
        // a read of bytes that are not part of the record.
        unsigned char* copy = new unsigned char[size ? size : 1];
        memcpy(copy, demo, size);
        PackageConfig config;
        EXPECT_FALSE(ParsePackageConfig(copy, size, config)) << "size " << size;
        delete[] copy;
    }
}

TEST(RecordParse, IgnoresBytesAfterTheCount) {
    const unsigned char record[] = "A\0\0\0\0\0\x80\0\0\0\3\0\0\0trailing";
    PackageConfig config;
    ASSERT_TRUE(ParsePackageConfig(record, sizeof(record) - 1, config));
    EXPECT_STREQ(config.ProductName.c_str(), "A");
    EXPECT_EQ(config.TargetOsMask, 0x80);
    EXPECT_EQ(config.FileCount, 3u);
}

}  // namespace
