#pragma once
#include <stdint.h>

#include "package/ArchiveFields.h"
#include "runtime/reader/PackageBytes.h"

// One entry of a package as its layout check found it, with the ZIP64 fields resolved:
// its headers and its data lie inside the package, before the central directory.
struct EntryLocation {
    uint64_t central;            // its central header
    uint64_t local;              // its local header
    uint64_t data;               // its data, after the local header's name and extra field
    uint64_t compressedSize;
    uint64_t uncompressedSize;
    uint32_t crc;
    unsigned method;
    unsigned flags;
};

// The ZIP structure of a package, checked over its bytes before anything reads it as an
// archive, read through buffers of fixed size: the end record closes the bytes (one
// disk, no comment), with the ZIP64 end record and its locator right before it where
// the archive needs them; the central directory fills exactly the space before those,
// entry after entry; and every entry's local header agrees with its central header in
// method, flags, CRC, both sizes (ZIP64 fields included) and the name's bytes, with its
// data ending before the central directory. Fills `entries` (new[], the caller's) and
// `count`, or returns false, keeping nothing, when the bytes are not such an archive.
bool CheckArchiveLayout(PackageBytes& bytes, EntryLocation** entries, uint32_t* count);
