#include <gtest/gtest.h>

#include <string.h>

#include "package/ArchiveWriter.h"
#include "TestFiles.h"

namespace {

// A stored entry named "a.zip" costs 134 bytes around its data: local header 30 + 5 + 17,
// central header 46 + 5 + 9, end record 22.
const unsigned kStoredOverhead = 134;
const unsigned kCapacity = 4096;

struct CapacityCase {
    const char* label;
    unsigned dataSize;
    ArchiveResult finished;
    unsigned length;
};

const CapacityCase kCapacityCases[] = {
    {"one byte below the capacity", kCapacity - 1 - kStoredOverhead, ARCHIVE_OK, kCapacity - 1},
    {"exactly the capacity", kCapacity - kStoredOverhead, ARCHIVE_FULL, 0},
    {"far below", 10, ARCHIVE_OK, 10 + kStoredOverhead},
};

class CapacityTest : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(CapacityTest, AnArchiveStaysBelowItsCapacity) {
    const CapacityCase& c = GetParam();
    ArchiveWriter* writer = ArchiveWriter::CreateInMemory(kCapacity);
    ASSERT_TRUE(writer);
    std::string data = testfiles::RandomBytes(c.dataSize, 1);
    ASSERT_EQ(writer->AddFromMemory("a.zip", data.data(), (unsigned)data.size()), ARCHIVE_OK);
    const unsigned char* bytes = 0;
    unsigned length = 0;
    EXPECT_EQ(writer->Finish(&bytes, &length), c.finished) << c.label;
    if (c.finished == ARCHIVE_OK) {
        EXPECT_EQ(length, c.length);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(memcmp(bytes + length - 22, "PK\5\6", 4), 0) << "ends with the end record";
        EXPECT_EQ(memcmp(bytes + 52, data.data(), data.size()), 0) << "stored unchanged";
    }
    writer->Close();
}

void PrintTo(const CapacityCase& c, std::ostream* out) { *out << c.label; }

INSTANTIATE_TEST_SUITE_P(Sizes, CapacityTest, ::testing::ValuesIn(kCapacityCases));

TEST(ArchiveWriter, RefusesEveryAdditionAfterTheCapacityWasReached) {
    ArchiveWriter* writer = ArchiveWriter::CreateInMemory(kCapacity);
    ASSERT_TRUE(writer);
    std::string big = testfiles::RandomBytes(2 * kCapacity, 2);
    EXPECT_EQ(writer->AddFromMemory("big.zip", big.data(), (unsigned)big.size()), ARCHIVE_FULL);
    EXPECT_EQ(writer->AddFromMemory("small.txt", "x", 1), ARCHIVE_FAILED);
    const unsigned char* bytes = 0;
    unsigned length = 0;
    EXPECT_NE(writer->Finish(&bytes, &length), ARCHIVE_OK);
    writer->Close();
}

TEST(ArchiveWriter, RefusesBadNamesAndUnreadableFilesWithoutBreaking) {
    std::string folder = testfiles::FreshFolder("archive-names");
    ArchiveWriter* writer = ArchiveWriter::CreateInMemory(kCapacity);
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->AddFromMemory("", "x", 1), ARCHIVE_BAD_NAME);
    EXPECT_EQ(writer->AddFromMemory(std::string(260, 'n').c_str(), "x", 1), ARCHIVE_BAD_NAME);
    EXPECT_EQ(writer->AddFromFile("missing.txt", (folder + "missing.txt").c_str()),
              ARCHIVE_CANNOT_READ);
    EXPECT_EQ(writer->AddFromFile("folder", folder.c_str()), ARCHIVE_CANNOT_READ);
    EXPECT_EQ(writer->AddFromMemory(std::string(259, 'n').c_str(), "x", 1), ARCHIVE_OK);
    const unsigned char* bytes = 0;
    unsigned length = 0;
    EXPECT_EQ(writer->Finish(&bytes, &length), ARCHIVE_OK);
    EXPECT_EQ(writer->AddFromMemory("late.txt", "x", 1), ARCHIVE_FAILED) << "finished";
    writer->Close();
}

TEST(ArchiveWriter, ReadsAFileThatOthersHoldOpenForReading) {
    std::string folder = testfiles::FreshFolder("archive-shared");
    std::string path = folder + "held.txt";
    ASSERT_TRUE(testfiles::Write(path, "held open"));
    HANDLE reader = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ArchiveWriter* writer = ArchiveWriter::CreateInMemory(kCapacity);
    EXPECT_EQ(writer->AddFromFile("held.txt", path.c_str()), ARCHIVE_OK);
    writer->Close();
    ::CloseHandle(reader);

    HANDLE exclusive = ::CreateFileA(path.c_str(), GENERIC_READ, 0, 0, OPEN_EXISTING, 0, 0);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    writer = ArchiveWriter::CreateInMemory(kCapacity);
    EXPECT_EQ(writer->AddFromFile("held.txt", path.c_str()), ARCHIVE_CANNOT_READ);
    writer->Close();
    ::CloseHandle(exclusive);
}

TEST(ArchiveWriter, GivesNoWriterWhenTheAreaCannotBeSetAside) {
    EXPECT_EQ(ArchiveWriter::CreateInMemory(0xF0000000u), (ArchiveWriter*)0);
    EXPECT_EQ(ArchiveWriter::CreateInMemory(0), (ArchiveWriter*)0);
}

}  // namespace
