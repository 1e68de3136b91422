#pragma once
// The .xz container of a package's LZMA entries (ZIP method 95), as far as the builder
// writes it and the runtime reads it: one stream per entry, without a check of its own
// (the entry's CRC-32 covers the data), made of independent blocks of XZ_BLOCK_SIZE bytes
// (the last one shorter), each LZMA2, after the x86 branch converter for programs; then
// the index and the footer. Builder and runtime both include this header.

enum {
    PACKAGE_METHOD_STORED = 0,
    PACKAGE_METHOD_DEFLATED = 8,
    PACKAGE_METHOD_XZ = 95,

    XZ_STREAM_HEADER_SIZE = 12,      // magic, flags, CRC-32 of the flags
    XZ_STREAM_FOOTER_SIZE = 12,      // CRC-32, backward size, flags, "YZ"
    XZ_CHECK_NONE = 0,
    XZ_FILTER_X86 = 0x04,
    XZ_FILTER_LZMA2 = 0x21,
    // The block header this builder writes: size byte, flags, the filters (x86 when it is
    // used, then LZMA2 with its dictionary byte), padding, CRC-32: 12 bytes either way.
    XZ_BLOCK_HEADER_SIZE = 12,

    XZ_DICTIONARY_SIZE = 8 << 20,
    // Blocks compress independently, so that the workers can take a large file's blocks
    // side by side; a few dictionaries long, so that the cuts cost little.
    XZ_BLOCK_SIZE = 4 * XZ_DICTIONARY_SIZE,
};

static const unsigned char kXzHeaderMagic[6] = {0xFD, '7', 'z', 'X', 'Z', 0};
static const unsigned char kXzFooterMagic[2] = {'Y', 'Z'};
