#pragma once

// Where the fields lie in the headers, as ZIP defines them: for the writer, which
// completes what minizip cannot write, and the reader, which checks it all.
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
