// ZIP64 in the package: the writer's archives past 4 GiB and past 65,535 entries, read
// back by minizip's unzip (a reader we did not write) and by the runtime's own layout
// check and entry stream, natively. Nothing large is written: the big input is a sparse
// file, and the sink below leaves holes where the data is zeros.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "NativeFiles.h"
#include "package/ArchiveSink.h"
#include "package/ArchiveWriter.h"
#include "package/BinaryFields.h"
#include "runtime/reader/ArchiveLayout.h"
#include "runtime/reader/EntryStream.h"
#include "unzip.h"

namespace {

const uint64_t kFourGiB = 1ull << 32;
const uint64_t kBigSize = kFourGiB + 1000;   // past 4 GiB, not a multiple of any chunk

// A file written with holes: a piece of zeros moves the position instead of being written.
class SparseFileSink : public ArchiveSink {
public:
    explicit SparseFileSink(const std::string& path)
        : m_fd(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644)), m_position(0), m_length(0) {}
    ~SparseFileSink() { Close(); }
    void Close() {
        if (m_fd < 0) return;
        if (ftruncate(m_fd, (off_t)m_length) != 0) m_length = 0;
        close(m_fd);
        m_fd = -1;
    }
    bool Write(const void* bytes, uint32_t length) {
        static const std::string none(1 << 20, '\0');
        bool zeros = length > 4096 && length <= none.size()
                  && memcmp(bytes, none.data(), length) == 0;
        if (!zeros && pwrite(m_fd, bytes, length, (off_t)m_position) != (ssize_t)length)
            return false;
        m_position += length;
        if (m_position > m_length) m_length = m_position;
        return true;
    }
    bool Seek(uint64_t position) {
        if (position > m_length) return false;
        m_position = position;
        return true;
    }
    uint64_t Position() const { return m_position; }
    bool Read(uint64_t position, void* bytes, uint32_t length) {
        return position + length <= m_length
            && pread(m_fd, bytes, length, (off_t)position) == (ssize_t)length;
    }
    uint64_t Length() const { return m_length; }

private:
    int m_fd;
    uint64_t m_position, m_length;
};

// The runtime's view of a file: reads at explicit positions, as on Windows.
class PosixPackageBytes : public PackageBytes {
public:
    PosixPackageBytes(const std::string& path, uint64_t size)
        : PackageBytes(size), m_fd(open(path.c_str(), O_RDONLY)) {}
    ~PosixPackageBytes() { if (m_fd >= 0) close(m_fd); }

protected:
    bool ReadInside(uint64_t offset, void* buffer, uint32_t length) {
        return pread(m_fd, buffer, length, (off_t)offset) == (ssize_t)length;
    }

private:
    int m_fd;
};

uint64_t FileSize(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? (uint64_t)status.st_size : 0;
}

// The layout check's verdict on the file, with its entries.
bool CheckFile(const std::string& path, std::vector<EntryLocation>& found) {
    PosixPackageBytes bytes(path, FileSize(path));
    EntryLocation* entries = 0;
    uint32_t count = 0;
    if (!CheckArchiveLayout(bytes, &entries, &count)) return false;
    found.assign(entries, entries + count);
    delete[] entries;
    return true;
}

// Reads an entry whole through the runtime's stream; its bytes when it came complete.
bool StreamEntry(const std::string& path, const EntryLocation& entry, std::string* content) {
    PosixPackageBytes bytes(path, FileSize(path));
    EntryStream stream;
    if (!stream.Open(bytes, entry.data, entry.method, entry.compressedSize,
                     entry.uncompressedSize, entry.crc))
        return false;
    std::vector<unsigned char> piece(1 << 20);
    for (;;) {
        uint32_t given = 0;
        if (!stream.Read(&piece[0], (uint32_t)piece.size(), given)) return false;
        if (!given) break;
        if (content) content->append((const char*)&piece[0], given);
    }
    return stream.IsComplete();
}

void Patch(const std::string& path, uint64_t offset, const void* bytes, size_t length) {
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes, length, (off_t)offset), (ssize_t)length);
    close(fd);
}

std::string ReadAt(const std::string& path, uint64_t offset, size_t length) {
    std::string bytes(length, 0);
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0 || pread(fd, &bytes[0], length, (off_t)offset) != (ssize_t)length) bytes.clear();
    if (fd >= 0) close(fd);
    return bytes;
}

class Zip64Test : public ::testing::Test {
protected:
    void SetUp() override { m_folder = native::FreshFolder("zip64"); }
    std::string m_folder;
};

// A stored entry of more than 4 GiB, then one whose local header lies past 4 GiB: both
// get ZIP64 fields (sizes; offset), the archive its ZIP64 end records; the small entry
// before them keeps its plain fields.
TEST_F(Zip64Test, AnEntryAndAnOffsetPastFourGiB) {
    std::string big = m_folder + "big.zip", archive = m_folder + "big-archive.zip";
    int fd = open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ftruncate(fd, (off_t)kBigSize));
    ASSERT_EQ(1, pwrite(fd, "x", 1, (off_t)(kBigSize - 1)));   // the last byte is not zero
    close(fd);
    std::string tail = m_folder + "after.txt";
    ASSERT_TRUE(native::Write(tail, "the entry after the big one"));

    SparseFileSink sink(archive);
    ArchiveWriter* writer = ArchiveWriter::Create(&sink);
    ASSERT_TRUE(writer);
    ASSERT_EQ(ARCHIVE_OK, writer->AddFromMemory("file.dat", "record", 6));
    ArchiveInput inputs[] = {{"big.zip", big.c_str()}, {"after.txt", tail.c_str()}};
    int failed = -1;
    ASSERT_EQ(ARCHIVE_OK, writer->AddFromFiles(inputs, 2, 4, &failed));
    uint64_t length = 0;
    ASSERT_EQ(ARCHIVE_OK, writer->Finish(&length));
    writer->Close();
    sink.Close();
    ASSERT_EQ(length, FileSize(archive));
    ASSERT_GT(length, kBigSize);

    // minizip's reader: every entry, its size and place.
    unzFile zip = unzOpen64(archive.c_str());
    ASSERT_TRUE(zip);
    unz_global_info64 global;
    ASSERT_EQ(UNZ_OK, unzGetGlobalInfo64(zip, &global));
    EXPECT_EQ(3u, global.number_entry);
    ASSERT_EQ(UNZ_OK, unzLocateFile(zip, "big.zip", 0));
    unz_file_info64 info;
    ASSERT_EQ(UNZ_OK, unzGetCurrentFileInfo64(zip, &info, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(kBigSize, info.uncompressed_size);
    EXPECT_EQ(kBigSize, info.compressed_size);
    ASSERT_EQ(UNZ_OK, unzLocateFile(zip, "after.txt", 0));
    EXPECT_GT(unzGetOffset64(zip), kFourGiB);
    ASSERT_EQ(UNZ_OK, unzOpenCurrentFile(zip));
    char text[64] = {0};
    EXPECT_EQ(27, unzReadCurrentFile(zip, text, sizeof text));
    EXPECT_STREQ("the entry after the big one", text);
    unzCloseCurrentFile(zip);
    unzClose(zip);

    // The runtime's check and stream.
    std::vector<EntryLocation> entries;
    ASSERT_TRUE(CheckFile(archive, entries));
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(6u, entries[0].uncompressedSize);
    EXPECT_EQ(kBigSize, entries[1].uncompressedSize);
    EXPECT_GT(entries[2].local, kFourGiB);
    std::string content;
    EXPECT_TRUE(StreamEntry(archive, entries[2], &content));
    EXPECT_EQ("the entry after the big one", content);
    EXPECT_TRUE(StreamEntry(archive, entries[1], 0)) << "4 GiB and more, at its size and CRC";
    // The first entry is as it always was: version 20, no ZIP64 block in its local header.
    std::string first = ReadAt(archive, 0, 30);
    EXPECT_EQ(20u, GetLittle16((const unsigned char*)first.data() + 4));
    EXPECT_EQ(17u, GetLittle16((const unsigned char*)first.data() + 28));

    // Damage in a ZIP64 field is found: the big entry's size in its central ZIP64 block,
    // and its size in the local one, each one more than the other header says.
    struct Damage { const char* label; uint64_t offset; };
    std::string central = ReadAt(archive, entries[1].central, 46 + 7 + 9 + 4 + 16);
    ASSERT_EQ(46u + 7u + 9u + 4u + 16u, central.size());
    ASSERT_EQ(std::string("\1\0", 2), central.substr(46 + 7 + 9, 2)) << "ZIP64 block after UT";
    Damage damages[] = {
        {"central ZIP64 uncompressed size", entries[1].central + 46 + 7 + 9 + 4},
        {"local ZIP64 uncompressed size", entries[1].data - 16},
        {"central offset of the entry past 4 GiB", entries[2].central + 46 + 9 + 9 + 4},
    };
    for (const Damage& d : damages) {
        std::string before = ReadAt(archive, d.offset, 1);
        unsigned char changed = (unsigned char)(before[0] + 1);
        Patch(archive, d.offset, &changed, 1);
        EXPECT_FALSE(CheckFile(archive, entries)) << d.label;
        Patch(archive, d.offset, before.data(), 1);
    }
    EXPECT_TRUE(CheckFile(archive, entries));
    unlink(big.c_str());
    unlink(archive.c_str());
}

// More than 65,535 entries: the count in the ZIP64 end record, 0xFFFF in the plain one.
TEST_F(Zip64Test, MoreThan65535Entries) {
    const unsigned kEntries = 70000;
    std::string archive = m_folder + "many.zip";
    FILE* file = fopen(archive.c_str(), "w+b");
    ASSERT_TRUE(file);
    FileArchiveSink sink(file, 0);
    ASSERT_TRUE(sink.Start());
    ArchiveWriter* writer = ArchiveWriter::Create(&sink);
    ASSERT_TRUE(writer);
    writer->SetMemoryEntryTime(1700000000);
    for (unsigned i = 0; i < kEntries; ++i) {
        char name[32];
        snprintf(name, sizeof name, "f%05u.txt", i);
        ASSERT_EQ(ARCHIVE_OK, writer->AddFromMemory(name, name, 6)) << i;
    }
    uint64_t length = 0;
    ASSERT_EQ(ARCHIVE_OK, writer->Finish(&length));
    writer->Close();
    fclose(file);

    std::string end = ReadAt(archive, length - 22, 22);
    EXPECT_EQ(0xFFFFu, GetLittle16((const unsigned char*)end.data() + 10));
    std::string locator = ReadAt(archive, length - 42, 4);
    EXPECT_EQ(std::string("PK\6\7", 4), locator);

    unzFile zip = unzOpen64(archive.c_str());
    ASSERT_TRUE(zip);
    unz_global_info64 global;
    ASSERT_EQ(UNZ_OK, unzGetGlobalInfo64(zip, &global));
    EXPECT_EQ(kEntries, global.number_entry);
    ASSERT_EQ(UNZ_OK, unzLocateFile(zip, "f69999.txt", 0));
    unzClose(zip);

    std::vector<EntryLocation> entries;
    ASSERT_TRUE(CheckFile(archive, entries));
    ASSERT_EQ(kEntries, entries.size());
    std::string content;
    EXPECT_TRUE(StreamEntry(archive, entries[kEntries - 1], &content));
    EXPECT_EQ("f69999", content);

    // The ZIP64 end records are held to their form: each of these is a damaged archive.
    struct Damage { const char* label; uint64_t offset; };
    const uint64_t record = length - 22 - 20 - 56;
    Damage damages[] = {
        {"locator signature", length - 42},
        {"locator's offset of the record", length - 42 + 8},
        {"record signature", record},
        {"record's entry count", record + 32},
        {"record's directory size", record + 40},
        {"record's directory offset", record + 48},
    };
    for (const Damage& d : damages) {
        std::string before = ReadAt(archive, d.offset, 1);
        unsigned char changed = (unsigned char)(before[0] ^ 0x01);
        Patch(archive, d.offset, &changed, 1);
        EXPECT_FALSE(CheckFile(archive, entries)) << d.label;
        Patch(archive, d.offset, before.data(), 1);
    }
    EXPECT_TRUE(CheckFile(archive, entries));
    unlink(archive.c_str());
}

}  // namespace
