#pragma once
#include <windows.h>

#include "framework/NonCopyable.h"
#include "runtime/reader/ArchiveEntry.h"
#include "runtime/reader/ArchiveLayout.h"
#include "runtime/reader/PackageBytes.h"

class EntryStream;

// Told of the data an extraction writes, piece by piece, on the thread that extracts; it
// may stop the extraction.
class ExtractObserver {
public:
    // `bytes` more were written; false stops the extraction.
    virtual bool Written(unsigned bytes) = 0;

protected:
    ~ExtractObserver() {}
};

// The package archive, read where it lies, in memory or in a file, through buffers of
// fixed size: its layout is checked whole when it opens (see ArchiveLayout.h), and the
// entries are then read over that checked layout, their data inflated by zlib or decoded from .xz. Entries
// are addressed by their position; shipped files are inflated straight into their
// destination files.
class ArchiveReader : private NonCopyable {
public:
    // How an extraction to a file ended.
    enum ExtractResult {
        EXTRACTED,
        NO_SUCH_ENTRY,     // index outside the archive
        PATH_TOO_LONG,     // the path exceeds 259 characters
        CANNOT_CREATE,     // the file could not be created; nothing was written
        CORRUPT_DATA,      // unreadable or corrupt data, or a failed CRC; file removed
        WRITE_FAILED,      // the data could not be written completely; file removed
        STOPPED,           // the observer stopped it; file removed
    };

    // Opens the archive held in the block; 0 when its layout does not pass the check. The
    // bytes must outlive the reader.
    static ArchiveReader* OpenFromMemory(const void* bytes, unsigned length);
    // Opens the archive in `bytes`, which the reader then owns (also when it fails).
    static ArchiveReader* Open(PackageBytes* bytes);
    ~ArchiveReader();

    // Number of entries in the archive's directory.
    unsigned GetEntryCount() const { return m_entryCount; }

    // Fills `entry` for the entry at `index`; an index outside the archive, or a name too
    // long for the record, fails and leaves `entry` unchanged.
    bool GetEntry(int index, ArchiveEntry& entry);

    // Inflates the whole entry into `buffer`, which must hold exactly its `length`
    // bytes; false when the data is corrupt, fails its CRC or has another size.
    bool ExtractToMemory(int index, void* buffer, uint32_t length);

    // Inflates the first bytes of the entry, at most `length`, into `buffer` and sets
    // `length` to how many there were (no CRC: the entry is not read to its end).
    bool ReadEntryStart(int index, void* buffer, unsigned& length);

    // Inflates the whole entry without keeping it: true when it gives its recorded size
    // and CRC.
    bool VerifyEntry(int index);

    // Writes the entry to `path`: created without sharing, replacing a file of that name,
    // with the entry's attributes; its three times are set once the data is complete. A
    // file left incomplete is removed. `error`, when given, receives the system's error
    // code of a failed create or write (0 otherwise). An observer, when given, is told of
    // every piece written.
    ExtractResult ExtractToFile(int index, const String& path, DWORD* error = 0,
                                ExtractObserver* observer = 0);

    void Close();

private:
    ArchiveReader(PackageBytes* bytes, EntryLocation* entries, uint32_t entryCount);

    // The entry at `index`, or 0 outside the archive.
    const EntryLocation* Location(int index) const;
    // Starts `stream` on the data of the entry at `index`; false outside the archive or for
    // data that cannot be read (an unknown method, encryption).
    bool OpenEntry(int index, EntryStream& stream);
    // Reads the stream in chunks, writing each to `file` (when not 0) and telling the
    // observer (when not 0) until the data ends; the result says whether all of it came at
    // its size and CRC.
    static ExtractResult CopyEntry(EntryStream& stream, HANDLE file, DWORD* error,
                                   ExtractObserver* observer = 0);

    PackageBytes* m_bytes;
    EntryLocation* m_entries;
    uint32_t m_entryCount;
};
