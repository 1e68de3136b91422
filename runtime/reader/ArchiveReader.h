#pragma once
#include <windows.h>

#include "framework/NonCopyable.h"
#include "runtime/reader/ArchiveEntry.h"
#include "runtime/reader/MemoryFile.h"

// The package archive, read where it lies in memory through minizip's unzip functions.
// Entries are addressed by their position; shipped files are inflated straight into their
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
    };

    // Opens the archive held in the block; 0 when it is not a readable archive. The
    // bytes must outlive the reader.
    static ArchiveReader* OpenFromMemory(const void* bytes, unsigned length);
    ~ArchiveReader();

    // Number of entries the archive's directory claims.
    unsigned GetEntryCount() const { return m_entryCount; }

    // Fills `entry` for the entry at `index`; an index outside the archive, or a directory
    // record that cannot be read, fails and leaves `entry` unchanged.
    bool GetEntry(int index, ArchiveEntry& entry);

    // Inflates the whole entry into `buffer`, which must hold exactly its `length`
    // bytes; false when the data is corrupt, fails its CRC or has another size.
    bool ExtractToMemory(int index, void* buffer, unsigned length);

    // Inflates the first bytes of the entry, at most `length`, into `buffer` and sets
    // `length` to how many there were (no CRC: the entry is not read to its end).
    bool ReadEntryStart(int index, void* buffer, unsigned& length);

    // Inflates the whole entry without keeping it: true when it gives its recorded size
    // and CRC.
    bool VerifyEntry(int index);

    // Writes the entry to `path`: created without sharing, replacing a file of that name,
    // with the entry's attributes; its three times are set once the data is complete. A
    // file left incomplete is removed. `error`, when given, receives the system's error
    // code of a failed create or write (0 otherwise).
    ExtractResult ExtractToFile(int index, const char* path, DWORD* error = 0);

    void Close();

private:
    ArchiveReader();

    bool GoToEntry(int index);
    bool IsReadableMethod();
    // Inflates the current entry in chunks, writing each to `file` (when not 0) until the
    // data ends; the result says whether all of it came at its size and CRC.
    ExtractResult CopyCurrentEntry(HANDLE file, DWORD* error);

    MemoryFile m_source;
    void* m_zip;  // minizip's unzFile
    unsigned m_entryCount;
    int m_currentIndex;
};
