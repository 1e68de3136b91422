#pragma once
#include <stdint.h>
#include <windows.h>

#include "framework/String.h"

// One entry of the package archive as the installer uses it: its position, its name as
// decoded and made a relative Windows path ("Demo\platforms\qwindows.dll"; empty when
// it does not decode: invalid UTF-8 under bit 11, a double-byte character cut in half
// without it, a "\" inside a name), whether it is an empty folder's (its name ended in
// "/"), its general-purpose flags, and the Windows attributes and times the extracted
// file is given.
struct ArchiveEntry {
    enum { NAME_SIZE = 3 * MAX_PATH };  // bytes stored: 259 characters in UTF-8 and more

    int index;
    String name;
    bool folder;
    unsigned flags;
    DWORD attributes;
    FILETIME accessTime;
    FILETIME creationTime;
    FILETIME writeTime;
    uint64_t compressedSize;
    uint64_t uncompressedSize;
};

// Windows attributes of an entry by the rule of the system that wrote it (the high byte
// of "version made by"): DOS-like systems keep them in the low byte of the external
// attributes, the others (Unix and the like) in a permission mode in the high half.
DWORD EntryAttributes(unsigned versionMadeBy, unsigned long externalAttributes);

// The entry's DOS date and time (date in the high word), read as local time.
void EntryTimesFromDos(unsigned long dosDateTime, ArchiveEntry& entry);

// Overrides the times by the "UT" (extended timestamp) block of a local extra field, by
// its flag bits: write, access, creation time. Other blocks are skipped; nothing is read
// beyond `size` bytes.
void EntryTimesFromExtraField(const unsigned char* extra, unsigned size, ArchiveEntry& entry);
