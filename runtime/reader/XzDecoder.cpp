#include "XzDecoder.h"

#include <string.h>

#include "Bra.h"
#include "zlib.h"
#include "package/BinaryFields.h"
#include "package/XzFormat.h"

namespace {

void* Allocate(void*, size_t size) { return new unsigned char[size]; }
void Release(void*, void* address) { delete[] (unsigned char*)address; }
ISzAlloc g_allocator = {Allocate, Release};

uint32_t Crc(uint32_t crc, const unsigned char* bytes, unsigned length) {
    return (uint32_t)crc32(crc, bytes, length);
}

// The stream's flags as this builder writes them: no check.
bool NoCheckFlags(const unsigned char* flags) { return flags[0] == 0 && flags[1] == XZ_CHECK_NONE; }

}  // namespace

XzDecoder::XzDecoder()
    : m_state(STREAM_HEADER), m_headerWanted(XZ_STREAM_HEADER_SIZE), m_headerFilled(0),
      m_allocated(false), m_blocks(0), m_recordsCrc(0), m_indexSize(0), m_indexCrc(0),
      m_indexRecordsCrc(0), m_indexNumber(0), m_indexShift(0), m_indexNumbersLeft(0),
      m_indexCounted(false), m_start(0), m_converted(0), m_filled(0) {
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
            if (!TakeByte(in[(*used)++])) return DAMAGED;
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
            m_state = BLOCK_PADDING;
            m_blockPadded = m_blockPacked;
            if (m_blockPadded % 4 == 0) EndBlock();
            continue;
        }
        // The converter's waiting bytes to the front, then more from LZMA2 behind them.
        uint32_t waiting = m_filled - m_converted;
        memmove(m_buffer, m_buffer + m_converted, waiting);
        m_ip += m_converted;
        m_start = m_converted = 0;
        m_filled = waiting;
        SizeT produced = BUFFER_SIZE - m_filled, taken = length - *used;
        ELzmaStatus status;
        if (Lzma2Dec_DecodeToBuf(&m_lzma, m_buffer + m_filled, &produced, in + *used, &taken,
                                 LZMA_FINISH_ANY, &status) != SZ_OK)
            return DAMAGED;
        *used += (uint32_t)taken;
        m_blockPacked += (uint32_t)taken;
        m_blockUnpacked += (uint32_t)produced;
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
            m_indexCrc = Crc(0, &byte, 1);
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
        if (byte) return false;
        if (++m_blockPadded % 4 == 0) EndBlock();
        return true;
    case INDEX:
        return IndexByte(byte);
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
            && GetLittle32(h + 8) == Crc(0, h + 6, 2);
    case BLOCK_HEADER:
        return StartBlock();
    default:   // the footer: its CRC-32, the index's size, the stream's flags, the magic
        m_state = DONE;
        return GetLittle32(h) == Crc(0, h + 4, 6) && GetLittle32(h + 4) == m_indexSize / 4 - 1
            && NoCheckFlags(h + 8) && memcmp(h + 10, kXzFooterMagic, 2) == 0;
    }
}

// The block header in m_header: no sizes, the x86 converter or not, LZMA2, zero padding.
bool XzDecoder::StartBlock() {
    const unsigned char* h = m_header;
    unsigned size = m_headerWanted;
    if (GetLittle32(h + size - 4) != Crc(0, h, size - 4) || h[1] > 1) return false;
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
    m_blockPacked = size;
    m_blockUnpacked = 0;
    m_lzmaEnded = false;
    m_start = m_converted = m_filled = 0;
    m_state = BLOCK_DATA;
    return true;
}

void XzDecoder::EndBlock() {
    AddRecordNumber(m_blockPacked);
    AddRecordNumber(m_blockUnpacked);
    ++m_blocks;
    m_state = BLOCK_START;
}

// The index's records as the blocks decoded make them, in the index's variable-length
// numbers, kept as their CRC-32: the index must hold the same bytes.
void XzDecoder::AddRecordNumber(uint32_t value) {
    unsigned char bytes[5];
    unsigned n = 0;
    for (; value >= 0x80; value >>= 7) bytes[n++] = (unsigned char)(value | 0x80);
    bytes[n++] = (unsigned char)value;
    m_recordsCrc = Crc(m_recordsCrc, bytes, n);
}

// The index after its indicator: the number of records, the records, zero padding to a
// multiple of four bytes, its CRC-32.
bool XzDecoder::IndexByte(unsigned char byte) {
    bool numbers = !m_indexCounted || m_indexNumbersLeft;
    if (numbers || m_indexSize % 4) {
        if (!numbers && byte) return false;
        m_indexCrc = Crc(m_indexCrc, &byte, 1);
        ++m_indexSize;
        if (!numbers) return true;
        if (m_indexCounted) m_indexRecordsCrc = Crc(m_indexRecordsCrc, &byte, 1);
        m_indexNumber |= (uint64_t)(byte & 0x7F) << m_indexShift;
        if (byte & 0x80) {
            m_indexShift += 7;
            return m_indexShift < 63;
        }
        if (m_indexCounted) {
            --m_indexNumbersLeft;
        } else {
            if (m_indexNumber != m_blocks) return false;
            m_indexNumbersLeft = 2 * m_indexNumber;
            m_indexCounted = true;
        }
        m_indexNumber = 0;
        m_indexShift = 0;
        return true;
    }
    m_header[m_headerFilled++] = byte;
    if (m_headerFilled < 4) return true;
    m_headerFilled = 0;
    m_indexSize += 4;
    m_state = FOOTER;
    m_headerWanted = XZ_STREAM_FOOTER_SIZE;
    return GetLittle32(m_header) == m_indexCrc && m_indexRecordsCrc == m_recordsCrc;
}
