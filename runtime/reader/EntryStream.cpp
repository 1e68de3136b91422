/*
 * Turns the stored, deflated or .xz bytes of one entry back into its data, a caller's buffer at a
 * time. Open picks the method and prepares its decoder; Read then cuts each request to what is
 * left and hands it to Copy, Inflate or DecodeXz. Both decoders get their input from FillInput
 * through m_stream's next_in and avail_in. A successful step lowers m_left and carries m_crc on,
 * the two values IsComplete judges by.
 */
#include "EntryStream.h"

#include <string.h>

#include "package/XzFormat.h"
#include "runtime/reader/Crc32.h"
#include "runtime/reader/XzDecoder.h"

enum { INPUT_PIECE_SIZE = 64 * 1024 };

EntryStream::EntryStream()
    : m_bytes(0), m_next(0), m_inputLeft(0), m_input(0), m_xz(0), m_method(PACKAGE_METHOD_STORED),
      m_inflating(false), m_left(0), m_crc(0), m_expectedCrc(0) {
    // Null allocator fields make zlib use its own, and avail_in at 0 makes the first FillInput
    // read a piece.
    memset(&m_stream, 0, sizeof m_stream);
}

EntryStream::~EntryStream() {
    if (m_inflating) inflateEnd(&m_stream);
    delete[] m_input;
    delete m_xz;
}

bool EntryStream::Open(PackageBytes& bytes, uint64_t offset, unsigned method,
                       uint64_t compressedSize, uint64_t uncompressedSize, uint32_t crc) {
    if (method == PACKAGE_METHOD_STORED) {
        if (compressedSize != uncompressedSize) return false;
    } else {
        if (method != PACKAGE_METHOD_DEFLATED && method != PACKAGE_METHOD_XZ) return false;
        m_input = new unsigned char[INPUT_PIECE_SIZE];
        if (!m_input) return false;
        if (method == PACKAGE_METHOD_XZ) {
            m_xz = new XzDecoder(compressedSize);
            if (!m_xz) return false;
        } else {
            // Raw deflate, as ZIP stores it: no zlib header, no Adler-32.
            if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK) return false;
            // Set only once zlib has made its state, so that the destructor ends just a stream
            // that was begun.
            m_inflating = true;
        }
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
    // Comes before the test for no space: an .xz entry of recorded size 0 must still be decoded to
    // its stream's end.
    if (m_xz) return DecodeXz(out, space, given);
    if (!space) return true;
    uint32_t produced = 0;
    bool ok = m_method == PACKAGE_METHOD_DEFLATED ? Inflate(out, space, produced)
                                          : Copy(out, space, produced);
    if (!ok) return false;
    m_crc = Crc32(m_crc, out, produced);
    m_left -= produced;
    given = produced;
    return true;
}

bool EntryStream::FillInput() {
    // True with avail_in still 0 means the entry has no more input, which the decoders detect
    // themselves. 150000 compressed bytes arrive as 65536, 65536 and 18928.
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
    // Below `space` when the stream ended early; m_left then stays above 0 and IsComplete is
    // false.
    given = space - m_stream.avail_out;
    return true;
}

bool EntryStream::Copy(unsigned char* out, uint32_t space, uint32_t& given) {
    if (!m_bytes->Read(m_next, out, space)) return false;
    m_next += space;
    given = space;
    return true;
}

// Decodes until `space` is filled; once the recorded size is given, the rest of the data
// must end the stream without a byte more.
bool EntryStream::DecodeXz(unsigned char* out, uint32_t space, uint32_t& given) {
    bool ok = true;
    for (;;) {
        if (!FillInput()) {
            ok = false;
            break;
        }
        // Read cut `space` to m_left, so the buffer is full here too. With 100 bytes left and
        // 65536 asked for, `space` is 100; once 100 are given, further turns offer no room and
        // only look for the stream's end.
        bool finishing = given == m_left;
        uint32_t used = 0, got = 0;
        XzDecoder::Status status = m_xz->Decode(m_stream.next_in, m_stream.avail_in, &used,
                                                finishing ? 0 : out + given, space - given,
                                                &got);
        m_stream.next_in += used;
        m_stream.avail_in -= used;
        given += got;
        bool inputEnded = m_stream.avail_in == 0 && m_inputLeft == 0;
        if (status == XzDecoder::DAMAGED || (finishing && (status == XzDecoder::END
                                                           || inputEnded))) {
            ok = status == XzDecoder::END;
            break;
        }
        // The buffer is full but the entry is not done: the next Read goes on from here.
        if (!finishing && given == space && given != m_left) break;
        // Short of the recorded size, the stream ended early, or wants more of the data
        // than the entry holds: it was cut short.
        if (given != m_left && (status == XzDecoder::END || inputEnded)) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        given = 0;
        return false;
    }
    // Compared before m_left is lowered. With the decoder gone, a later Read has no space to fill
    // and returns true with 0 bytes.
    if (given == m_left) {
        delete m_xz;
        m_xz = 0;
    }
    m_crc = Crc32(m_crc, out, given);
    m_left -= given;
    return true;
}
