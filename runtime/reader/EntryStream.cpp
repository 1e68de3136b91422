#include "EntryStream.h"

#include <string.h>

enum { METHOD_STORED = 0, METHOD_DEFLATED = 8 };

EntryStream::EntryStream() : m_inflating(false), m_left(0), m_crc(0), m_expectedCrc(0) {
    memset(&m_stream, 0, sizeof m_stream);
}

EntryStream::~EntryStream() {
    if (m_inflating) inflateEnd(&m_stream);
}

bool EntryStream::Open(const unsigned char* data, unsigned method, uint32_t compressedSize,
                       uint32_t uncompressedSize, uint32_t crc) {
    if (method == METHOD_STORED && compressedSize != uncompressedSize) return false;
    if (method != METHOD_STORED) {
        // Raw deflate, as ZIP stores it: no zlib header, no Adler-32.
        if (method != METHOD_DEFLATED || inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
            return false;
        m_inflating = true;
    }
    m_stream.next_in = (Bytef*)data;
    m_stream.avail_in = compressedSize;
    m_left = uncompressedSize;
    m_expectedCrc = crc;
    return true;
}

bool EntryStream::Read(unsigned char* out, uint32_t space, uint32_t& given) {
    given = 0;
    if (space > m_left) space = m_left;
    if (!space) return true;
    if (m_inflating) {
        m_stream.next_out = out;
        m_stream.avail_out = space;
        // All the input is there: one call gives all it can. Z_BUF_ERROR means the data
        // stopped short of its end.
        int status = inflate(&m_stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) return false;
        space -= m_stream.avail_out;
    } else {
        memcpy(out, m_stream.next_in, space);
        m_stream.next_in += space;
    }
    m_crc = crc32(m_crc, out, space);
    m_left -= space;
    given = space;
    return true;
}
