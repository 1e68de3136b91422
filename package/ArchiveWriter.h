#pragma once
#include <windows.h>
#include <stdint.h>

// The builder's thin layer over minizip's writer: a ZIP archive assembled in one memory
// area of fixed capacity, with the entry fields every package carries (version made by,
// "UT" times, Windows and Unix attributes, compression chosen by the entry name).
enum ArchiveResult {
    ARCHIVE_OK,
    ARCHIVE_BAD_NAME,      // empty, or 260 bytes and longer
    ARCHIVE_CANNOT_READ,   // the input file could not be opened or read
    ARCHIVE_FULL,          // the archive would have reached its capacity
    ARCHIVE_FAILED,        // no memory, finished already, or broken by an earlier failure
};

// One input file of AddFromFiles: the entry's name and the file's path.
struct ArchiveInput {
    const char* name;
    const char* path;
};

// The memory area behind minizip's file-access callbacks.
struct ArchiveArea {
    unsigned char* bytes;
    unsigned capacity;
    unsigned position;
    unsigned length;   // the highest position written: the archive's size
    bool full;         // a write would have reached the capacity; every later one fails
};

class ArchiveWriter {
public:
    // An empty archive in an area of `capacity` bytes, or 0 when the area cannot be set
    // aside. An archive holds at most capacity - 1 bytes.
    static ArchiveWriter* CreateInMemory(unsigned capacity);

    // Append one entry. After a failed write every later addition fails too, since the
    // entry it broke off leaves the archive damaged.
    ArchiveResult AddFromMemory(const char* name, const void* bytes, unsigned length);
    ArchiveResult AddFromFile(const char* name, const char* path);
    // Appends one entry per input, in order, each with the whole content of its file: the
    // files are compressed by `workers` threads at once (DeflateChunk.h), and the entries
    // are the same whatever their number. Stops at the first input that fails, in input
    // order, with `failed` set to its index; the entries before it are whole.
    ArchiveResult AddFromFiles(const ArchiveInput* inputs, int count, unsigned workers,
                               int* failed);

    // Writes the central directory and the end record. The bytes stay valid until Close;
    // nothing can be added afterwards.
    ArchiveResult Finish(const unsigned char** bytes, unsigned* length);

    // Releases the archive, its area and this object.
    void Close();

private:
    struct EntryInfo;
    class FileEntries;

    ArchiveWriter() : m_zip(0), m_broken(false) {}
    ~ArchiveWriter() {}
    ArchiveWriter(const ArchiveWriter&);
    ArchiveWriter& operator=(const ArchiveWriter&);

    static bool ReadFileFacts(const char* path, EntryInfo* info);
    static void* OpenFileForReading(const char* path);
    static bool ReadFileAt(void* file, uint64_t offset, void* buffer, uint32_t length);
    static void CloseFile(void* file);
    bool Accepting() const { return m_zip && !m_broken; }
    ArchiveResult Refusal(const char* name) const;
    // A raw entry's data comes compressed already; `text` is deflate's verdict on it.
    ArchiveResult BeginEntry(const char* name, const EntryInfo& info, bool raw, bool text);
    ArchiveResult Write(const void* bytes, unsigned length);
    ArchiveResult EndEntry();
    ArchiveResult EndRawEntry(unsigned long crc, unsigned long size);
    ArchiveResult Failure();

    ArchiveArea m_area;
    void* m_zip;      // minizip's zipFile; 0 once finished
    bool m_broken;
};
