/*
 * Drives ArchiveWriter through in-memory archives: how full they may get, which inputs are refused
 * and whether the writer survives that, and whether files compressed by several threads come out
 * the same. A typical test creates a writer, adds entries, calls Finish to obtain the bytes and
 * calls Close last. For the chunk tests, ChunkedInputs writes files and lends their names and
 * paths as inputs, AddFromFiles turns these into an archive, and Unzipped reads it back for
 * comparison with the original contents.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "unzip.h"
#include "package/ArchiveWriter.h"
#include "package/DeflateChunk.h"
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

// With 134 bytes of overhead, 3961 bytes of data make an archive of 4095 and fit, while 3962 make
// 4096 and are refused: the capacity itself is out of reach.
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
    // The addition succeeds even in the case that ends as ARCHIVE_FULL: 52 + 3962 = 4014 bytes
    // still fit, and the central header and end record then bring the total to 4096.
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

// googletest finds this through the namespace of CapacityCase, so it must stay beside that type;
// failures then show the label instead of raw bytes.
void PrintTo(const CapacityCase& c, std::ostream* out) { *out << c.label; }

INSTANTIATE_TEST_SUITE_P(Sizes, CapacityTest, ::testing::ValuesIn(kCapacityCases));

TEST(ArchiveWriter, RefusesEveryAdditionAfterTheCapacityWasReached) {
    ArchiveWriter* writer = ArchiveWriter::CreateInMemory(kCapacity);
    ASSERT_TRUE(writer);
    std::string big = testfiles::RandomBytes(2 * kCapacity, 2);
    EXPECT_EQ(writer->AddFromMemory("big.zip", big.data(), (unsigned)big.size()), ARCHIVE_FULL);
    // One byte would have fitted in an empty area; it is refused because the overflow before it
    // has ended the writer's use.
    EXPECT_EQ(writer->AddFromMemory("small.txt", "x", 1), ARCHIVE_FAILED);
    const unsigned char* bytes = 0;
    unsigned length = 0;
    EXPECT_NE(writer->Finish(&bytes, &length), ARCHIVE_OK);
    writer->Close();
}

// Unlike running out of room, these refusals leave the writer usable: a name of 259 characters
// still goes in afterwards and Finish succeeds, while 260 characters are one too many.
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
    // This handle lets others read but not write, so the writer's own open must ask for no write
    // access and must share reading; otherwise Windows reports a sharing violation.
    HANDLE reader = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ArchiveWriter* writer = ArchiveWriter::CreateInMemory(kCapacity);
    EXPECT_EQ(writer->AddFromFile("held.txt", path.c_str()), ARCHIVE_OK);
    writer->Close();
    ::CloseHandle(reader);

    // A share mode of 0 keeps out further opens for reading, so the same file now cannot be read.
    HANDLE exclusive = ::CreateFileA(path.c_str(), GENERIC_READ, 0, 0, OPEN_EXISTING, 0, 0);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    writer = ArchiveWriter::CreateInMemory(kCapacity);
    EXPECT_EQ(writer->AddFromFile("held.txt", path.c_str()), ARCHIVE_CANNOT_READ);
    writer->Close();
    ::CloseHandle(exclusive);
}

TEST(ArchiveWriter, GivesNoWriterWhenTheAreaCannotBeSetAside) {
    // Asking for 3.75 GiB or for nothing gives a null pointer, not a writer that fails later.
    EXPECT_EQ(ArchiveWriter::CreateInMemory(0xF0000000u), (ArchiveWriter*)0);
    EXPECT_EQ(ArchiveWriter::CreateInMemory(0), (ArchiveWriter*)0);
}

// Files of every shape the chunking knows, in a fresh folder, with fixed times so that two
// archives of them can be compared byte for byte.
struct ChunkedInputs {
    // The sizes sit around the chunk borders: nothing, one byte, exactly one chunk, a little over
    // three, two and 7 bytes, one and 1 byte. The repeated text compresses well, the random bytes
    // hardly at all.
    explicit ChunkedInputs(const char* folderName) {
        std::string folder = testfiles::FreshFolder(folderName);
        std::string text;
        while (text.size() < 3 * DEFLATE_CHUNK_SIZE + 100) text += "entry archive chunk 0123\r\n";
        Add(folder, "empty.txt", "");
        Add(folder, "one.txt", "1");
        Add(folder, "chunk.txt", text.substr(0, DEFLATE_CHUNK_SIZE));
        Add(folder, "text.txt", text);
        Add(folder, "random.bin", testfiles::RandomBytes(2 * DEFLATE_CHUNK_SIZE + 7, 3));
        Add(folder, "bundle.zip", testfiles::RandomBytes(DEFLATE_CHUNK_SIZE + 1, 4));
    }
    void Add(const std::string& folder, const char* name, const std::string& content) {
        std::string path = folder + name;
        EXPECT_TRUE(testfiles::Write(path, content));
        // The times are set after the content is written, since writing would renew them.
        HANDLE file = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, 0, OPEN_EXISTING, 0, 0);
        FILETIME time = {0xD53E8000u, 0x01D0C5B6u};
        EXPECT_TRUE(::SetFileTime(file, &time, &time, &time));
        ::CloseHandle(file);
        names.push_back(name);
        paths.push_back(path);
        contents.push_back(content);
    }
    // The inputs borrow pointers into `names` and `paths`: this object must outlive them, and a
    // further Add may leave them dangling.
    std::vector<ArchiveInput> Inputs() const {
        std::vector<ArchiveInput> inputs;
        for (size_t i = 0; i < names.size(); ++i) {
            ArchiveInput input = {names[i].c_str(), paths[i].c_str()};
            inputs.push_back(input);
        }
        return inputs;
    }
    std::vector<std::string> names, paths, contents;
};

// The archive of AddFromFiles with `workers` threads, or "" when it failed.
std::string ArchiveOf(const std::vector<ArchiveInput>& inputs, unsigned workers) {
    ArchiveWriter* writer = ArchiveWriter::CreateInMemory(10000000);
    int failed = -1;
    ArchiveResult added = writer->AddFromFiles(inputs.data(), (int)inputs.size(), workers, &failed);
    EXPECT_EQ(added, ARCHIVE_OK) << "input " << failed << ", " << workers << " workers";
    const unsigned char* bytes = 0;
    unsigned length = 0;
    std::string archive;
    // The bytes are copied out before Close, so the returned string does not depend on the writer.
    if (added == ARCHIVE_OK && writer->Finish(&bytes, &length) == ARCHIVE_OK)
        archive.assign((const char*)bytes, length);
    writer->Close();
    return archive;
}

// Every entry's name and content through minizip's reader, which checks each CRC.
std::vector<std::pair<std::string, std::string> > Unzipped(const std::string& archive,
                                                           const std::string& path) {
    std::vector<std::pair<std::string, std::string> > entries;
    if (!testfiles::Write(path, archive)) return entries;
    unzFile zip = unzOpen(path.c_str());
    // An archive minizip cannot open starts at the end of the list, which skips the loop.
    for (int at = zip ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; at == UNZ_OK;
         at = unzGoToNextFile(zip)) {
        char name[MAX_PATH];
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof(name), 0, 0, 0, 0) != UNZ_OK) break;
        std::string content(info.uncompressed_size, '\0');
        // Asks for one byte more than the recorded size; minizip hands out no more than that size,
        // so a whole entry returns exactly content.size(): 1 for one.txt, with 2 requested.
        int read = unzOpenCurrentFile(zip) == UNZ_OK
            ? unzReadCurrentFile(zip, &content[0], (unsigned)content.size() + 1) : -1;
        // Closing stands first in the condition so that it also happens after a failed read.
        // Stopping early returns a shorter list, which the callers notice by its count.
        if (unzCloseCurrentFile(zip) != UNZ_OK || read != (int)content.size()) break;
        entries.push_back(std::make_pair(std::string(name), content));
    }
    if (zip) unzClose(zip);
    return entries;
}

TEST(ArchiveWriter, AddsFilesInChunksWithTheSameBytesForAnyNumberOfWorkers) {
    ChunkedInputs files("archive-chunked");
    std::vector<ArchiveInput> inputs = files.Inputs();
    // The first read of a file sets its access time, which its entry records: read them all
    // once so that the archives compared differ only in how they were compressed.
    ArchiveOf(inputs, 1);
    std::string one = ArchiveOf(inputs, 1);
    ASSERT_FALSE(one.empty());
    // The single-worker archive is unpacked and compared with the inputs; the others then need
    // only equal it byte for byte.
    std::vector<std::pair<std::string, std::string> > entries =
        Unzipped(one, testfiles::FreshFolder("archive-chunked-out") + "one.zip");
    ASSERT_EQ(entries.size(), files.names.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].first, files.names[i]);
        EXPECT_TRUE(entries[i].second == files.contents[i]) << files.names[i];
    }
    const unsigned counts[] = {2, 5, 16};
    for (size_t n = 0; n < sizeof(counts) / sizeof(counts[0]); ++n)
        EXPECT_TRUE(ArchiveOf(inputs, counts[n]) == one) << counts[n] << " workers";
}

TEST(ArchiveWriter, AddingFilesStopsAtTheFirstUnreadableOneWithTheEntriesBeforeItWhole) {
    ChunkedInputs files("archive-stops");
    std::vector<ArchiveInput> inputs = files.Inputs();
    // `missing` must live as long as `inputs`, which keeps just its pointer.
    std::string missing = files.paths[3] + ".missing";
    inputs[3].path = missing.c_str();
    ArchiveWriter* writer = ArchiveWriter::CreateInMemory(10000000);
    int failed = -1;
    // Eight workers may be busy with later files when input 3 turns out missing, yet the result
    // must name that input and leave out what follows it: empty.txt, one.txt and chunk.txt remain.
    EXPECT_EQ(writer->AddFromFiles(inputs.data(), (int)inputs.size(), 8, &failed),
              ARCHIVE_CANNOT_READ);
    EXPECT_EQ(failed, 3);
    const unsigned char* bytes = 0;
    unsigned length = 0;
    ASSERT_EQ(writer->Finish(&bytes, &length), ARCHIVE_OK) << "an unread file breaks nothing";
    std::vector<std::pair<std::string, std::string> > entries = Unzipped(
        std::string((const char*)bytes, length),
        testfiles::FreshFolder("archive-stops-out") + "part.zip");
    writer->Close();
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_TRUE(entries[i].second == files.contents[i]) << files.names[i];
}

}  // namespace

