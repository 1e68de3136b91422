/*
 * Builds packages with known records and checks what Package reads back from them. Open is given
 * no source, so a ResourcePackage has to be set up first and stay alive while the reader opens it.
 * The tests cover the split of the record into its fields, the filling of an empty web caption,
 * the choice of the record entry and a failed open.
 */
#include <gtest/gtest.h>

#include "TestPackage.h"
#include "tests/text/TestText.h"

namespace {

TEST(PackageReaderTest, SplitsTheRecordOfItsOwnPackage) {
    PackageConfig config = MakeConfig("My Product", 1);
    config.WebCaption = "Visit us";
    config.WebUrl = "http://example.com/";
    config.LicenseText = "License\r\nline two";
    config.InfoText = "";
    config.TargetOsMask = 0x2C0;
    std::vector<TestEntry> files(1, TestEntry("My Product.exe", "MZ"));
    ResourcePackage package(WriteArchive(config, files));
    ASSERT_TRUE(package.IsLoaded());

    Package reader;
    ASSERT_TRUE(reader.Open());
    EXPECT_TEXT_EQ(reader.GetProductName().c_str(), "My Product");
    EXPECT_TEXT_EQ(reader.GetExeName().c_str(), "My Product.exe");
    EXPECT_TEXT_EQ(reader.GetWebCaption().c_str(), "Visit us");
    EXPECT_TEXT_EQ(reader.GetWebUrl().c_str(), "http://example.com/");
    EXPECT_TEXT_EQ(reader.GetLicenseText().c_str(), "License\r\nline two");
    EXPECT_TEXT_EQ(reader.GetInfoText().c_str(), "");
    EXPECT_EQ(reader.GetTargetOsMask(), 0x2C0);

    // The archive also holds the record, but only the shipped file is counted, and it has index 0.
    ASSERT_EQ(reader.GetFileCount(), 1u);
    EXPECT_TEXT_EQ(reader.GetFile(0).name, "My Product.exe");
}

struct CaptionCase {
    const char* caption;
    const char* url;
    const char* expectedCaption;
};

class CaptionFillTest : public ::testing::TestWithParam<CaptionCase> {};

// The address replaces the caption only when the caption is empty, and the address itself must
// come back unchanged in each case.
TEST_P(CaptionFillTest, EmptyCaptionTakesTheAddress) {
    const CaptionCase& c = GetParam();
    PackageConfig config = MakeConfig("P", 0);
    config.WebCaption = c.caption;
    config.WebUrl = c.url;
    ResourcePackage package(WriteArchive(config, std::vector<TestEntry>()));
    Package reader;
    ASSERT_TRUE(reader.Open());
    EXPECT_TEXT_EQ(reader.GetWebCaption().c_str(), c.expectedCaption);
    EXPECT_TEXT_EQ(reader.GetWebUrl().c_str(), c.url);
}

// Only the first row changes its caption. With both fields empty there is nothing to fill in, and
// the caption stays empty.
const CaptionCase kCaptions[] = {
    {"", "http://a.example/", "http://a.example/"},
    {"Home", "", "Home"},
    {"", "", ""},
    {"Home", "http://a.example/", "Home"},
};
INSTANTIATE_TEST_SUITE_P(Captions, CaptionFillTest, ::testing::ValuesIn(kCaptions));

// The second entry bears the name the record has in the stored test, so a reader that searched by
// name would pick it and miss the product name.
TEST(PackageReaderTest, TakesEntryZeroWhateverItsName) {
    std::vector<TestEntry> entries(1,
                                   TestEntry("not-file.dat", RecordBytes(MakeConfig("Renamed", 1))));
    entries.push_back(TestEntry("file.dat", "ignored"));
    ResourcePackage package(WriteArchive(entries));
    Package reader;
    ASSERT_TRUE(reader.Open());
    EXPECT_TEXT_EQ(reader.GetProductName().c_str(), "Renamed");
}

TEST(PackageReaderTest, ReadsAStoredRecordToo) {
    std::vector<TestEntry> entries(1,
                                   TestEntry("file.dat", RecordBytes(MakeConfig("Stored", 0))));
    // Method 0 stores the bytes uncompressed, so the record has to be read without inflating it.
    entries[0].method = 0;
    ResourcePackage package(WriteArchive(entries));
    Package reader;
    ASSERT_TRUE(reader.Open());
    EXPECT_TEXT_EQ(reader.GetProductName().c_str(), "Stored");
}

TEST(PackageReaderTest, FailsWithoutAPackageResourceAndKeepsNothing) {
    {
        // This scope ends before the failing open, so the package and its reader are gone by then.
        ResourcePackage package(WriteArchive(MakeConfig("First", 0), std::vector<TestEntry>()));
        Package reader;
        ASSERT_TRUE(reader.Open());
    }
    // The test program itself carries no package.
    SetResourceModule(NULL);
    Package reader;
    EXPECT_FALSE(reader.Open());
    // After a failed Open the getters give empty values: no text, mask 0 and no files. Nothing of
    // the first package may show here.
    EXPECT_TEXT_EQ(reader.GetProductName().c_str(), "");
    EXPECT_EQ(reader.GetTargetOsMask(), 0);
    EXPECT_EQ(reader.GetFileCount(), 0u);
}

}  // namespace
