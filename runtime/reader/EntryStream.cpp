#include "EntryStream.h"

#include <string.h>

#include "package/XzFormat.h"
#include "runtime/reader/XzDecoder.h"

EntryStream::EntryStream()
    : m_xz(0), m_inflating(false), m_left(0), m_crc(0), m_expectedCrc(0) {
    memset(&m_stream, 0, sizeof m_stream);
}

EntryStream::~EntryStream() {
    if (m_inflating) inflateEnd(&m_stream);
    delete m_xz;
}

bool EntryStream::Open(const unsigned char* data, unsigned method, uint32_t compressedSize,
                       uint32_t uncompressedSize, uint32_t crc) {
    if (method == PACKAGE_METHOD_STORED && compressedSize != uncompressedSize) return false;
    if (method == PACKAGE_METHOD_XZ) {
        m_xz = new XzDecoder(compressedSize);
        if (!m_xz) return false;
    } else if (method != PACKAGE_METHOD_STORED) {
        // Raw deflate, as ZIP stores it: no zlib header, no Adler-32.
        if (method != PACKAGE_METHOD_DEFLATED || inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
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
    if (m_xz) return ReadXz(out, space, given);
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

// Decodes until `space` is filled; once the recorded size is given, the rest of the data
// must end the stream without a byte more.
bool EntryStream::ReadXz(unsigned char* out, uint32_t space, uint32_t& given) {
    bool ok = true;
    for (;;) {
        bool finishing = given == m_left;
        uint32_t used = 0, got = 0;
        XzDecoder::Status status = m_xz->Decode(m_stream.next_in, m_stream.avail_in, &used,
                                                finishing ? 0 : out + given, space - given,
                                                &got);
        m_stream.next_in += used;
        m_stream.avail_in -= used;
        given += got;
        if (status == XzDecoder::DAMAGED || finishing) {
            ok = status == XzDecoder::END;
            break;
        }
        if (given == space && given != m_left) break;
        // Short of the recorded size, the stream ended early, or wants more of the data,
        // which is all in memory: it was cut short.
        if (given != m_left && (status == XzDecoder::END || m_stream.avail_in == 0)) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        given = 0;
        return false;
    }
    if (given == m_left) {
        delete m_xz;
        m_xz = 0;
    }
    m_crc = crc32(m_crc, out, given);
    m_left -= given;
    return true;
}
