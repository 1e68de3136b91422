#pragma once

// The ZIP structure of a package, checked over its raw bytes before anything reads it as
// an archive: the end record closes the bytes (one disk, no comment); the central
// directory fills exactly the space before it, entry after entry; and every entry's
// local header agrees with its central header in method, flags, CRC, both sizes and the
// name's bytes, with its data ending before the central directory. Returns the number of
// entries, or -1 when the bytes are not such an archive; `centralOffset`, when given,
// receives where the central directory starts. Nothing is read outside the `size` bytes.
//
// Once the check has passed, every central header, every local header with its name and
// extra field, and every entry's compressed data lie inside the bytes: the archive reader
// walks them by the offsets below without bounds of its own.
int CheckArchiveLayout(const unsigned char* bytes, unsigned size, unsigned* centralOffset = 0);

// Length of the central header at `central`: its fixed part, name, extra field, comment.
unsigned CentralHeaderLength(const unsigned char* central);

// Where the fields lie in the headers, as ZIP defines them.
enum ArchiveField {
    END_RECORD_SIZE = 22,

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
    LOCAL_CRC = 14,         // then compressed and uncompressed size
    LOCAL_NAME_LENGTH = 26,
    LOCAL_EXTRA_LENGTH = 28,
};
