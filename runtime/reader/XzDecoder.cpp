#include "XzDecoder.h"

#include <string.h>

#include "Bra.h"
#include "package/BinaryFields.h"
#include "package/XzFormat.h"
#include "runtime/reader/Crc32.h"

namespace {

void* Allocate(void*, size_t size) { return new unsigned char[size]; }
void Release(void*, void* address) { delete[] (unsigned char*)address; }
ISzAlloc g_allocator = {Allocate, Release};

// The stream's flags as this builder writes them: no check.
bool NoCheckFlags(const unsigned char* flags) { return flags[0] == 0 && flags[1] == XZ_CHECK_NONE; }

}  // namespace

XzDecoder::XzDecoder(uint64_t size)
    : m_state(STREAM_HEADER), m_headerWanted(XZ_STREAM_HEADER_SIZE), m_headerFilled(0),
      m_allocated(false), m_left(size), m_start(0), m_converted(0), m_filled(0) {
    Lzma2Dec_Construct(&m_lzma);
}

XzDecoder::~XzDecoder() {
    if (m_allocated) Lzma2Dec_Free(&m_lzma, &g_allocator);
}

XzDecoder::Status XzDecoder::Decode(const unsigned char* in, uint32_t length, uint32_t* used,
                                    unsigned char* out, uint32_t space, uint32_t* given) {
    *used = 0;
    *given = 0;
    for (;;) {
        if (m_state == DONE) return *used == length ? END : DAMAGED;
        if (m_state != BLOCK_DATA) {
            if (*used == length) return MORE;
            if (!m_left || !TakeByte(in[(*used)++])) return DAMAGED;
            --m_left;
            continue;
        }
        if (m_start < m_converted) {
            if (!out) return DAMAGED;   // more data than the entry holds
            uint32_t n = m_converted - m_start;
            if (n > space - *given) n = space - *given;
            if (!n) return MORE;
            memcpy(out + *given, m_buffer + m_start, n);
            m_start += n;
            *given += n;
            continue;
        }
        if (m_lzmaEnded) {
            m_state = m_blockPadded % 4 ? BLOCK_PADDING : BLOCK_START;
            continue;
        }
        // The converter's waiting bytes to the front, then more from LZMA2 behind them.
        uint32_t waiting = m_filled - m_converted;
        memmove(m_buffer, m_buffer + m_converted, waiting);
        m_ip += m_converted;
        m_start = m_converted = 0;
        m_filled = waiting;
        SizeT produced = BUFFER_SIZE - m_filled, taken = length - *used;
        if (taken > m_left) taken = (SizeT)m_left;
        ELzmaStatus status;
        if (Lzma2Dec_DecodeToBuf(&m_lzma, m_buffer + m_filled, &produced, in + *used, &taken,
                                 LZMA_FINISH_ANY, &status) != SZ_OK)
            return DAMAGED;
        *used += (uint32_t)taken;
        m_left -= taken;
        m_blockPadded += (uint32_t)taken;
        m_filled += (uint32_t)produced;
        m_lzmaEnded = status == LZMA_STATUS_FINISHED_WITH_MARK;
        m_converted = m_x86 ? (uint32_t)x86_Convert(m_buffer, m_filled, m_ip, &m_x86State, 0)
                            : m_filled;
        // At the block's end the last few bytes pass as they are, as they were written.
        if (m_lzmaEnded) m_converted = m_filled;
        else if (!produced && !taken) return MORE;
    }
}

bool XzDecoder::TakeByte(unsigned char byte) {
    switch (m_state) {
    case BLOCK_START:
        if (byte == 0) {   // the index indicator: no more blocks
            m_state = INDEX;
            m_indexSize = 1;
            m_indexCrc = Crc32(0, &byte, 1);
            return true;
        }
        m_headerWanted = (byte + 1u) * 4;
        if (m_headerWanted > HEADER_MOST) return false;
        m_state = BLOCK_HEADER;
        // fall through: the size byte is the header's first
    case STREAM_HEADER:
    case BLOCK_HEADER:
    case FOOTER:
        m_header[m_headerFilled++] = byte;
        return m_headerFilled < m_headerWanted || TakeHeader();
    case BLOCK_PADDING:
        if (++m_blockPadded % 4 == 0) m_state = BLOCK_START;
        return byte == 0;
    case INDEX:
        // The index fills what the footer leaves: all but its last four bytes under its
        // CRC-32, which they then hold.
        if (m_left > XZ_STREAM_FOOTER_SIZE + 4) {
            m_indexCrc = Crc32(m_indexCrc, &byte, 1);
            ++m_indexSize;
            return true;
        }
        m_header[m_headerFilled++] = byte;
        if (m_headerFilled < 4) return true;
        m_headerFilled = 0;
        m_indexSize += 4;
        m_state = FOOTER;
        m_headerWanted = XZ_STREAM_FOOTER_SIZE;
        return m_indexSize % 4 == 0 && GetLittle32(m_header) == m_indexCrc;
    default:
        return false;
    }
}

// A stream header, block header or footer, whole in m_header.
bool XzDecoder::TakeHeader() {
    m_headerFilled = 0;
    const unsigned char* h = m_header;
    switch (m_state) {
    case STREAM_HEADER:
        m_state = BLOCK_START;
        return memcmp(h, kXzHeaderMagic, sizeof kXzHeaderMagic) == 0 && NoCheckFlags(h + 6)
            && GetLittle32(h + 8) == Crc32(0, h + 6, 2);
    case BLOCK_HEADER:
        return StartBlock();
    default:   // the footer: its CRC-32, the index's size, the stream's flags, the magic
        m_state = DONE;
        return GetLittle32(h) == Crc32(0, h + 4, 6) && GetLittle32(h + 4) == m_indexSize / 4 - 1
            && NoCheckFlags(h + 8) && memcmp(h + 10, kXzFooterMagic, 2) == 0;
    }
}

// The block header in m_header: no sizes, the x86 converter or not, LZMA2, zero padding.
bool XzDecoder::StartBlock() {
    const unsigned char* h = m_header;
    unsigned size = m_headerWanted;
    if (GetLittle32(h + size - 4) != Crc32(0, h, size - 4) || h[1] > 1) return false;
    unsigned at = 2;
    m_x86 = h[1] == 1;
    if (m_x86) {
        if (h[2] != XZ_FILTER_X86 || h[3] != 0) return false;
        at = 4;
    }
    if (h[at] != XZ_FILTER_LZMA2 || h[at + 1] != 1) return false;
    unsigned char dictionary = h[at + 2];
    for (at += 3; at < size - 4; ++at)
        if (h[at]) return false;
    if (Lzma2Dec_Allocate(&m_lzma, dictionary, &g_allocator) != SZ_OK) return false;
    m_allocated = true;
    Lzma2Dec_Init(&m_lzma);
    x86_Convert_Init(m_x86State);
    m_ip = 0;
    m_blockPadded = size;
    m_lzmaEnded = false;
    m_start = m_converted = m_filled = 0;
    m_state = BLOCK_DATA;
    return true;
}
