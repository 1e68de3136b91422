#include "EntryStream.h"

#include <string.h>

enum { METHOD_STORED = 0, METHOD_DEFLATED = 8, INPUT_PIECE_SIZE = 64 * 1024 };

EntryStream::EntryStream()
    : m_bytes(0), m_next(0), m_inputLeft(0), m_input(0), m_method(METHOD_STORED),
      m_inflating(false), m_left(0), m_crc(0), m_expectedCrc(0) {
    memset(&m_stream, 0, sizeof m_stream);
}

EntryStream::~EntryStream() {
    if (m_inflating) inflateEnd(&m_stream);
    delete[] m_input;
}

bool EntryStream::Open(PackageBytes& bytes, uint64_t offset, unsigned method,
                       uint64_t compressedSize, uint64_t uncompressedSize, uint32_t crc) {
    if (method == METHOD_STORED && compressedSize != uncompressedSize) return false;
    if (method == METHOD_DEFLATED) {
        m_input = new unsigned char[INPUT_PIECE_SIZE];
        // Raw deflate, as ZIP stores it: no zlib header, no Adler-32.
        if (!m_input || inflateInit2(&m_stream, -MAX_WBITS) != Z_OK) return false;
        m_inflating = true;
    } else if (method != METHOD_STORED) {
        return false;
    }
    m_bytes = &bytes;
    m_method = method;
    m_next = offset;
    m_inputLeft = compressedSize;
    m_left = uncompressedSize;
    m_expectedCrc = crc;
    return true;
}

bool EntryStream::Read(unsigned char* out, uint32_t space, uint32_t& given) {
    given = 0;
    if (space > m_left) space = (uint32_t)m_left;
    if (!space) return true;
    uint32_t produced = 0;
    bool ok = m_method == METHOD_DEFLATED ? Inflate(out, space, produced)
                                          : Copy(out, space, produced);
    if (!ok) return false;
    m_crc = crc32(m_crc, out, produced);
    m_left -= produced;
    given = produced;
    return true;
}

bool EntryStream::FillInput() {
    if (m_stream.avail_in || !m_inputLeft) return true;
    uint32_t piece = m_inputLeft < INPUT_PIECE_SIZE ? (uint32_t)m_inputLeft
                                                    : (uint32_t)INPUT_PIECE_SIZE;
    if (!m_bytes->Read(m_next, m_input, piece)) return false;
    m_next += piece;
    m_inputLeft -= piece;
    m_stream.next_in = m_input;
    m_stream.avail_in = piece;
    return true;
}

bool EntryStream::Inflate(unsigned char* out, uint32_t space, uint32_t& given) {
    m_stream.next_out = out;
    m_stream.avail_out = space;
    // Until the space is full or the data ends; Z_BUF_ERROR with no input left means the
    // data stopped short of its end.
    while (m_stream.avail_out) {
        if (!FillInput()) return false;
        int status = inflate(&m_stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) break;
        if (status != Z_OK) return false;
    }
    given = space - m_stream.avail_out;
    return true;
}

bool EntryStream::Copy(unsigned char* out, uint32_t space, uint32_t& given) {
    if (!m_bytes->Read(m_next, out, space)) return false;
    m_next += space;
    given = space;
    return true;
}
