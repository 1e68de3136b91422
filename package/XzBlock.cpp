#include "XzBlock.h"

#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include "Bra.h"
#include "Lzma2Enc.h"
#include "BinaryFields.h"
#include "EntryCompressor.h"

namespace {

const int kLzmaLevel = 9;
// What is read from the source at a time.
const uint32_t kPieceSize = 256 * 1024;

void* Allocate(void*, size_t size) { return malloc(size); }
void Release(void*, void* address) { free(address); }
ISzAlloc g_allocator = {Allocate, Release};

// The encoder's progress, passed on to the caller's: from the encoder's own calls, after
// every LZMA2 chunk (up to 2 MB of input), and from its reads, every piece. What a read
// tells is what the encoder had before it, a little ahead of what it has encoded; the
// figure never goes back.
struct EncoderProgress {
    ICompressProgress progress;
    XzBlockProgress* caller;
    uint32_t encoded;
    bool stopped;
};

bool Tell(EncoderProgress* p, uint64_t encoded) {
    if (!p->caller || p->stopped) return !p->stopped;
    if (encoded > p->encoded) p->encoded = (uint32_t)encoded;
    if (!p->caller->Encoded(p->encoded)) p->stopped = true;
    return !p->stopped;
}

SRes TellProgress(void* self, UInt64 inSize, UInt64) {
    return Tell((EncoderProgress*)self, inSize) ? SZ_OK : SZ_ERROR_PROGRESS;
}

// The block's bytes as the encoder reads them: from the source in pieces, through the
// branch converter when it is used. The converter leaves the last few bytes of a piece
// until the next one shows how they go on; at the end of the block they pass unchanged,
// as every decoder leaves them.
struct EncoderInput {
    ISeqInStream stream;
    EntrySource* source;
    int entry;
    uint64_t first;       // the block's offset in the entry
    uint64_t offset;      // of the next byte to read
    uint32_t left;        // bytes still to read from the source
    bool x86;
    UInt32 x86State;
    UInt32 ip;            // position of the buffer's first byte in the block
    uint32_t start;       // the buffer: [start, converted) ready, [converted, filled) waiting
    uint32_t converted;
    uint32_t filled;
    uint32_t crc;
    bool failed;
    unsigned char* buffer;
    EncoderProgress* progress;
};

SRes ReadBlock(void* self, void* out, size_t* size) {
    EncoderInput* in = (EncoderInput*)self;
    while (in->start == in->converted) {
        uint32_t waiting = in->filled - in->converted;
        memmove(in->buffer, in->buffer + in->converted, waiting);
        in->ip += in->converted;
        in->start = in->converted = 0;
        in->filled = waiting;
        if (in->left == 0) {
            in->converted = in->filled;
            if (in->filled == 0) {
                *size = 0;
                return SZ_OK;
            }
            break;
        }
        // A stop ends the encoder's input; its next step fails on that.
        if (!Tell(in->progress, in->offset - in->first)) return SZ_ERROR_READ;
        uint32_t piece = kPieceSize - in->filled;
        if (piece > in->left) piece = in->left;
        unsigned char* at = in->buffer + in->filled;
        if (!in->source->Read(in->entry, in->offset, at, piece)) {
            in->failed = true;
            return SZ_ERROR_READ;
        }
        in->crc = (uint32_t)crc32(in->crc, at, piece);
        in->offset += piece;
        in->left -= piece;
        in->filled += piece;
        in->converted = in->x86 ? (uint32_t)x86_Convert(in->buffer, in->filled, in->ip,
                                                         &in->x86State, 1)
                                : in->filled;
    }
    size_t ready = in->converted - in->start;
    if (*size > ready) *size = ready;
    memcpy(out, in->buffer + in->start, *size);
    in->start += (uint32_t)*size;
    return SZ_OK;
}

// The block's bytes as the encoder writes them, into a buffer that grows by doubling.
struct EncoderOutput {
    ISeqOutStream stream;
    ByteBuffer* block;
    size_t used;
    bool failed;
};

bool Put(EncoderOutput* out, const void* bytes, size_t length) {
    if (out->used + length > out->block->Size()) {
        size_t size = out->block->Size() * 2;
        if (size < out->used + length) size = out->used + length + 65536;
        if (!out->block->Resize(size)) {
            out->failed = true;
            return false;
        }
    }
    memcpy(out->block->Data() + out->used, bytes, length);
    out->used += length;
    return true;
}

size_t WriteBlock(void* self, const void* bytes, size_t length) {
    return Put((EncoderOutput*)self, bytes, length) ? length : 0;
}

// Appends `value` as the .xz format's variable-length integer: 7 bits a byte, low first.
unsigned PutNumber(unsigned char* out, uint64_t value) {
    unsigned n = 0;
    while (value >= 0x80) {
        out[n++] = (unsigned char)(value | 0x80);
        value >>= 7;
    }
    out[n++] = (unsigned char)value;
    return n;
}

}  // namespace

XzBlockResult EncodeXzBlock(EntrySource* source, int entry, uint64_t offset, uint32_t length,
                            bool x86, XzBlockProgress* progress, ByteBuffer& block,
                            uint32_t* unpaddedSize, uint32_t* crc) {
    CLzma2EncProps props;
    Lzma2EncProps_Init(&props);
    props.lzmaProps.level = kLzmaLevel;
    props.lzmaProps.dictSize = XZ_DICTIONARY_SIZE;
    // A short block needs no more dictionary than its own length.
    props.lzmaProps.reduceSize = length;
    props.lzmaProps.numThreads = 1;
    props.numBlockThreads = 1;
    props.numTotalThreads = 1;
    CLzma2EncHandle encoder = Lzma2Enc_Create(&g_allocator, &g_allocator);
    if (!encoder) return XZ_BLOCK_NO_MEMORY;
    EncoderInput in;
    memset(&in, 0, sizeof in);
    in.stream.Read = ReadBlock;
    in.source = source;
    in.entry = entry;
    in.first = offset;
    in.offset = offset;
    in.left = length;
    in.x86 = x86;
    x86_Convert_Init(in.x86State);
    in.buffer = (unsigned char*)malloc(kPieceSize);
    EncoderOutput out = {{WriteBlock}, &block, 0, false};
    EncoderProgress told = {{TellProgress}, progress, 0, false};
    in.progress = &told;
    bool encoded = false;
    if (in.buffer && Lzma2Enc_SetProps(encoder, &props) == SZ_OK) {
        unsigned char header[XZ_BLOCK_HEADER_SIZE] = {XZ_BLOCK_HEADER_SIZE / 4 - 1};
        unsigned n = 2;
        if (x86) {
            header[1] = 1;   // two filters
            header[n++] = XZ_FILTER_X86;
            header[n++] = 0;   // no properties: the block starts at position 0
        }
        header[n++] = XZ_FILTER_LZMA2;
        header[n++] = 1;
        header[n++] = Lzma2Enc_WriteProperties(encoder);
        PutLittle32(header + XZ_BLOCK_HEADER_SIZE - 4,
                    (uint32_t)crc32(0, header, XZ_BLOCK_HEADER_SIZE - 4));
        encoded = Put(&out, header, sizeof header)
               && Lzma2Enc_Encode(encoder, &out.stream, &in.stream, &told.progress) == SZ_OK;
    }
    Lzma2Enc_Destroy(encoder);
    free(in.buffer);
    // What stopped the encoder first, before the error it made of it.
    if (in.failed) return XZ_BLOCK_UNREADABLE;
    if (told.stopped) return XZ_BLOCK_STOPPED;
    if (!encoded || out.failed) return XZ_BLOCK_NO_MEMORY;
    *unpaddedSize = (uint32_t)out.used;
    static const unsigned char padding[3] = {0, 0, 0};
    if (!Put(&out, padding, (4 - out.used % 4) % 4) || !block.Resize(out.used))
        return XZ_BLOCK_NO_MEMORY;
    *crc = in.crc;
    return XZ_BLOCK_OK;
}

void XzStreamHeader(unsigned char header[XZ_STREAM_HEADER_SIZE]) {
    memcpy(header, kXzHeaderMagic, sizeof kXzHeaderMagic);
    header[6] = 0;
    header[7] = XZ_CHECK_NONE;
    PutLittle32(header + 8, (uint32_t)crc32(0, header + 6, 2));
}

bool XzIndex::Append(uint64_t value) {
    unsigned char bytes[10];
    unsigned n = PutNumber(bytes, value);
    if (m_used + n > m_records.Size() && !m_records.Resize(m_records.Size() * 2 + 64)) return false;
    memcpy(m_records.Data() + m_used, bytes, n);
    m_used += n;
    return true;
}

bool XzIndex::AddBlock(uint32_t unpaddedSize, uint32_t uncompressedSize) {
    ++m_blocks;
    return Append(unpaddedSize) && Append(uncompressedSize);
}

bool XzIndex::Finish(ByteBuffer& out) {
    unsigned char count[11] = {0};   // the index indicator, then the number of records
    unsigned counted = 1 + PutNumber(count + 1, m_blocks);
    size_t unpadded = counted + m_used;
    size_t indexSize = (unpadded + 3) / 4 * 4 + 4;
    if (!out.Resize(indexSize + XZ_STREAM_FOOTER_SIZE)) return false;
    unsigned char* index = out.Data();
    memset(index, 0, indexSize);
    memcpy(index, count, counted);
    if (m_used) memcpy(index + counted, m_records.Data(), m_used);
    PutLittle32(index + indexSize - 4, (uint32_t)crc32(0, index, (uInt)(indexSize - 4)));
    unsigned char* footer = index + indexSize;
    PutLittle32(footer + 4, (uint32_t)(indexSize / 4 - 1));
    footer[8] = 0;
    footer[9] = XZ_CHECK_NONE;
    memcpy(footer + 10, kXzFooterMagic, sizeof kXzFooterMagic);
    PutLittle32(footer, (uint32_t)crc32(0, footer + 4, 6));
    return true;
}

bool IsX86Program(const unsigned char* start, uint32_t length) {
    if (length < 0x40 || start[0] != 'M' || start[1] != 'Z') return false;
    uint32_t pe = GetLittle32(start + 0x3C);
    if (pe > length || length - pe < 6 || memcmp(start + pe, "PE\0\0", 4) != 0) return false;
    unsigned machine = GetLittle16(start + pe + 4);
    return machine == 0x014C || machine == 0x8664;
}
