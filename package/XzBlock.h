#pragma once
#include <stdint.h>

#include "ByteBuffer.h"
#include "XzFormat.h"

class EntrySource;

// Told on the thread that encodes a block how far the encoder has come: `encoded` of the
// block's original bytes are in, from time to time (a few hundred kilobytes apart) while a
// block of seconds' work goes on. A false return aborts the encoding.
class XzBlockProgress {
public:
    virtual bool Encoded(uint32_t encoded) = 0;

protected:
    ~XzBlockProgress() {}
};

enum XzBlockResult {
    XZ_BLOCK_OK,
    XZ_BLOCK_UNREADABLE,   // the source failed
    XZ_BLOCK_NO_MEMORY,
    XZ_BLOCK_STOPPED,      // the progress refused
};

// One block of an entry's .xz stream (XzFormat.h): `length` bytes of `entry` from
// `offset` on, read from `source` in pieces, LZMA2-compressed at the package's level,
// after the x86 branch converter when `x86` is set. `block` receives the whole block,
// padding included; `unpaddedSize` what the index records of it, `crc` the CRC-32 of the
// original bytes. `progress`, when given, is told as the encoder goes and may stop it.
XzBlockResult EncodeXzBlock(EntrySource* source, int entry, uint64_t offset, uint32_t length,
                            bool x86, XzBlockProgress* progress, ByteBuffer& block,
                            uint32_t* unpaddedSize, uint32_t* crc);

// The parts of a stream around its blocks.
void XzStreamHeader(unsigned char header[XZ_STREAM_HEADER_SIZE]);

// The index of a stream, block by block, and its footer.
class XzIndex {
public:
    XzIndex() : m_blocks(0), m_used(0) {}
    void Clear() { m_blocks = 0; m_used = 0; }
    bool AddBlock(uint32_t unpaddedSize, uint32_t uncompressedSize);
    // The index and the footer, which end the stream, into `out`.
    bool Finish(ByteBuffer& out);

private:
    bool Append(uint64_t value);

    ByteBuffer m_records;   // the records' numbers, as the index holds them
    uint64_t m_blocks;
    size_t m_used;
};

// Whether a file looks like an x86 or x64 program (a PE image), for which the branch
// converter gains: by its first bytes.
bool IsX86Program(const unsigned char* start, uint32_t length);
enum { X86_PROGRAM_PROBE_SIZE = 1024 };
