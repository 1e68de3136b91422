/*
 * Checks how an archive held in memory is opened, listed and extracted. The fixture writes a
 * two-entry archive, keeps its bytes for as long as the reader lives and deletes the reader after
 * each test. The tests then ask for entries in and out of range, extract to a buffer and to a
 * file, and finally offer input that is no archive.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "TestPackage.h"
#include "runtime/reader/ArchiveReader.h"
#include "tests/text/TestText.h"

namespace {

class ArchiveReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<TestEntry> entries;
        entries.push_back(TestEntry("first.txt", "first"));
        entries.push_back(TestEntry("second.bin", std::string(40000, 'z')));
        m_bytes = WriteArchive(entries);
        ASSERT_FALSE(m_bytes.empty());
        m_reader = ArchiveReader::OpenFromMemory(&m_bytes[0], (unsigned)m_bytes.size());
        ASSERT_TRUE(m_reader != NULL);
    }
    void TearDown() override { delete m_reader; }

    Bytes m_bytes;
    ArchiveReader* m_reader;
};

TEST_F(ArchiveReaderTest, AnIndexOutsideTheArchiveFailsAndLeavesTheRecord) {
    ArchiveEntry entry;
    // Every field gets a marker, so that a failed call that wrote even one of them shows.
    entry.index = 77;
    entry.name = "before";
    entry.flags = 0x7E7E;
    entry.attributes = 0x7E;
    entry.compressedSize = entry.uncompressedSize = 0x7E7E7E;
    // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(m_reader->GetEntry(2, entry));
    EXPECT_FALSE(m_reader->GetEntry(-1, entry));
    EXPECT_EQ(entry.index, 77);
    EXPECT_TEXT_EQ(entry.name, "before");
    EXPECT_EQ(entry.flags, 0x7E7Eu);
    EXPECT_EQ(entry.attributes, 0x7Eu);
    EXPECT_EQ(entry.compressedSize, 0x7E7E7E);
    EXPECT_EQ(entry.uncompressedSize, 0x7E7E7E);
    // Backwards after forwards still finds each entry.
    ASSERT_TRUE(m_reader->GetEntry(1, entry));
    EXPECT_TEXT_EQ(entry.name, "second.bin");
    EXPECT_EQ(entry.uncompressedSize, 40000);
    ASSERT_TRUE(m_reader->GetEntry(0, entry));
    EXPECT_TEXT_EQ(entry.name, "first.txt");
    EXPECT_EQ(entry.index, 0);
}

TEST_F(ArchiveReaderTest, ExtractsToMemoryOnlyIntoABufferOfTheEntrysSize) {
    char buffer[6] = "";
    // "first" has 5 bytes: a size of 4 is refused, and 5 is enough, with no room asked for a
    // terminator.
    EXPECT_FALSE(m_reader->ExtractToMemory(0, buffer, 4));
    ASSERT_TRUE(m_reader->ExtractToMemory(0, buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "first");
}

TEST_F(ArchiveReaderTest, ExtractsToTheGivenPathAndRefusesOneOverTheLimit) {
    std::string folder = TestFolder("archive base");
    EXPECT_EQ(m_reader->ExtractToFile(1, (folder + "\\renamed.bin").c_str()),
              ArchiveReader::EXTRACTED);
    EXPECT_EQ(ReadWholeFile(folder + "\\renamed.bin"), std::string(40000, 'z'));
    // The name alone has 260 characters, while MAX_PATH allows 259 and a terminator, so the path
    // is too long wherever the test folder lies.
    std::string tooLong = folder + "\\" + std::string(260, 'f');
    EXPECT_EQ(m_reader->ExtractToFile(1, tooLong.c_str()), ArchiveReader::PATH_TOO_LONG);
    RemoveTree(folder);
}

TEST(ArchiveReaderOpenTest, RefusesWhatIsNoArchive) {
    // Begins with the signature of a zip end record, but no valid record follows it.
    const char text[] = "PK\x05\x06 but nothing else";
    EXPECT_TRUE(ArchiveReader::OpenFromMemory(text, sizeof text) == NULL);
    EXPECT_TRUE(ArchiveReader::OpenFromMemory(NULL, 0) == NULL);
}

}  // namespace
