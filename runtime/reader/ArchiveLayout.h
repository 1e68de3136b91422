#pragma once
#include <stdint.h>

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

// Where the fields lie in the headers, as ZIP defines them.
enum ArchiveField {
    END_RECORD_SIZE = 22,
    ZIP64_LOCATOR_SIZE = 20,
    ZIP64_END_RECORD_SIZE = 56,

    CENTRAL_HEADER_SIZE = 46,
    CENTRAL_VERSION_MADE_BY = 4,
    CENTRAL_FLAGS = 8,
    CENTRAL_METHOD = 10,
    CENTRAL_DOS_TIME = 12,  // time, then date: the date in the high word
    CENTRAL_CRC = 16,       // then compressed and uncompressed size
    CENTRAL_COMPRESSED_SIZE = 20,
    CENTRAL_UNCOMPRESSED_SIZE = 24,
    CENTRAL_NAME_LENGTH = 28,
    CENTRAL_EXTRA_LENGTH = 30,
    CENTRAL_COMMENT_LENGTH = 32,
    CENTRAL_EXTERNAL_ATTRIBUTES = 38,
    CENTRAL_LOCAL_OFFSET = 42,

    LOCAL_HEADER_SIZE = 30,
    LOCAL_FLAGS = 6,
    LOCAL_METHOD = 8,
    LOCAL_CRC = 14,
    LOCAL_COMPRESSED_SIZE = 18,
    LOCAL_UNCOMPRESSED_SIZE = 22,
    LOCAL_NAME_LENGTH = 26,
    LOCAL_EXTRA_LENGTH = 28,
};
