#pragma once
#include <stdint.h>

#include "framework/String.h"
#include "PackageFormat.h"
#include "ArchiveSink.h"
#include "ByteBuffer.h"

struct InputFileInfo;

// The builder's thin layer over minizip's writer: a ZIP archive streamed into a sink (a
// file, or a memory area of fixed capacity), with the entry fields every package carries
// (version made by, "UT" times, Windows and Unix attributes, compression chosen by the
// entry name). An entry that may reach 4 GiB gets ZIP64 fields, and so do offsets past
// 4 GiB and more than 65,535 entries; every other entry is written as it always was.
// Entries are added in order; every operation says what failed as a value.
enum ArchiveResult {
    ARCHIVE_OK,
    ARCHIVE_BAD_NAME,      // empty, 260 characters and longer, or not in the archive's form
    ARCHIVE_CANNOT_READ,   // the input file could not be opened or read
    ARCHIVE_FULL,          // the archive would have reached its memory area's capacity
    ARCHIVE_WRITE_FAILED,  // the sink could not write: the disk is full or failed
    ARCHIVE_TOO_MANY_ENTRIES,  // the package's record counts its files in 31 bits
    ARCHIVE_FAILED,        // no memory, finished already, or broken by an earlier failure
    ARCHIVE_STOPPED,       // the caller's progress asked to stop
};

// Told how AddFromFiles goes, on the thread that called it: first what is to come, then
// after each compressed piece and each whole entry, and while an .xz block is being
// compressed as far as its encoder has come (InputBytesAdded, maybe of 0 bytes). A false
// return stops the adding.
class ArchiveProgress {
public:
    virtual void InputsMeasured(int count, uint64_t bytes) = 0;
    virtual bool InputBytesAdded(uint32_t bytes) = 0;
    virtual bool InputAdded(int input, uint64_t size) = 0;

protected:
    ~ArchiveProgress() {}
};

// The most entries a package holds: the record's file count is a signed 32-bit number.
enum { ARCHIVE_MOST_ENTRIES = 0x7FFFFFFF };

// One input file of AddFromFiles: the entry's name and the file's path.
struct ArchiveInput {
    String name;
    String path;
};

class ArchiveWriter {
public:
    // An empty archive in an area of `capacity` bytes, or 0 when the area cannot be set
    // aside. An archive holds at most capacity - 1 bytes.
    static ArchiveWriter* CreateInMemory(unsigned capacity);
    // An empty archive written into `sink`, which must outlive the writer; 0 without memory.
    static ArchiveWriter* Create(ArchiveSink* sink);

    // For reproducible archives. An entry from memory is timed at `time` (seconds since
    // 1970, UTC) rather than at the moment of the call.
    void SetMemoryEntryTime(uint32_t time);
    // No recorded time lies after `latest`, and an input's access and creation times are
    // recorded as its modification time, since reading a file changes its access time.
    void ClampTimes(uint32_t latest);
    // Names in UTF-8 with bit 11 on every entry added from now on; without it, names
    // must be ASCII (PackageText.h).
    void SetUtf8Names(bool utf8) { m_utf8 = utf8; }
    // How AddFromFiles compresses the files it adds from now on; deflate unless set.
    void SetCompression(PackageCompression compression) { m_compression = compression; }

    // Append one entry. After a failed write every later addition fails too, since the
    // entry it broke off leaves the archive damaged. *size, when given, receives the
    // number of bytes the entry holds.
    ArchiveResult AddFromMemory(const String& name, const void* bytes, unsigned length);
    ArchiveResult AddFromFile(const String& name, const String& path, uint64_t* size = 0);
    // Appends one entry per input, in order, each with the whole content of its file (an
    // input whose name ends in "/" is an empty folder's entry, stored without data): the
    // files are compressed by `workers` threads at once (DeflateChunk.h), and the entries
    // are the same whatever their number. Stops at the first input that fails, in input
    // order, with `failed` set to its index; the entries before it are whole. `sizes`,
    // when given, receives the number of bytes of every entry added. `progress`, when
    // given, is told as the entries go in and may stop them: ARCHIVE_STOPPED, with
    // `failed` the input that was being added.
    ArchiveResult AddFromFiles(const ArchiveInput* inputs, int count, unsigned workers,
                               int* failed, uint64_t* sizes = 0, ArchiveProgress* progress = 0);

    // Writes the central directory and the end record; nothing can be added afterwards.
    ArchiveResult Finish(uint64_t* length);
    // The same for an archive in memory, whose bytes stay valid until Close.
    ArchiveResult Finish(const unsigned char** bytes, unsigned* length);

    // Releases the archive, its area and this object.
    void Close();

private:
    struct EntryInfo;
    class FileEntries;

    ArchiveWriter()
        : m_sink(0), m_memory(0), m_zip(0), m_entries(0), m_broken(false), m_fixedTime(false),
          m_time(0), m_clamped(false), m_latest(0), m_utf8(false),
          m_compression(PACKAGE_DEFLATE) {}
    ~ArchiveWriter() {}
    ArchiveWriter(const ArchiveWriter&);
    ArchiveWriter& operator=(const ArchiveWriter&);

    bool Accepting() const { return m_zip && !m_broken; }
    ArchiveResult Refusal(const String& name) const;
    uint32_t Clamp(uint32_t time) const { return m_clamped && time > m_latest ? m_latest : time; }
    // The fields of a file's entry, from what the input file reported.
    void FileEntryInfo(const InputFileInfo& input, EntryInfo* info) const;
    void FolderEntryInfo(EntryInfo* info) const;
    // A raw entry's data comes compressed already; `text` is deflate's verdict on it.
    // `size` is the entry's uncompressed size, as far as known beforehand; `xz` says that
    // its data is an .xz stream.
    ArchiveResult BeginEntry(const String& name, const EntryInfo& info, bool raw, bool text,
                             uint64_t size, bool xz = false);
    // The method of every .xz entry in its central header, once zipClose has written the
    // directory from `centralStart` on.
    bool MarkXzEntries(uint64_t centralStart);
    ArchiveResult Write(const void* bytes, unsigned length);
    ArchiveResult EndEntry();
    ArchiveResult EndRawEntry(uint32_t crc, uint64_t size);
    ArchiveResult Failure();

    ArchiveSink* m_sink;
    MemoryArchiveSink* m_memory;   // owned: the area of CreateInMemory
    void* m_zip;      // minizip's zipFile; 0 once finished
    uint32_t m_entries;
    bool m_broken;
    bool m_fixedTime;
    uint32_t m_time;
    bool m_clamped;
    uint32_t m_latest;
    bool m_utf8;
    PackageCompression m_compression;
    ByteBuffer m_xzEntries;   // per entry begun, in order: 1 for an .xz entry
};
