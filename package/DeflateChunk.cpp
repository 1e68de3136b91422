#include "DeflateChunk.h"

#include <string.h>
#include <zlib.h>
#include <new>

#include "PackageFormat.h"

namespace {

// minizip's own parameters for a deflated entry: raw deflate, the full window.
const int kMemoryLevel = 8;

}  // namespace

ChunkDeflater::ChunkDeflater() : m_stream(new (std::nothrow) z_stream), m_ready(false) {
    z_stream* stream = (z_stream*)m_stream;
    if (!stream) return;
    memset(stream, 0, sizeof(*stream));
    m_ready = deflateInit2(stream, PACKAGE_COMPRESSION_LEVEL, Z_DEFLATED, -MAX_WBITS,
                           kMemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
}

ChunkDeflater::~ChunkDeflater() {
    z_stream* stream = (z_stream*)m_stream;
    if (m_ready) deflateEnd(stream);
    delete stream;
}

bool ChunkDeflater::Deflate(const unsigned char* data, uint32_t dictionaryLength,
                            uint32_t length, bool last, unsigned char* out, uint32_t* deflated,
                            bool* text) {
    z_stream* stream = (z_stream*)m_stream;
    if (!m_ready || deflateReset(stream) != Z_OK) return false;
    if (dictionaryLength
        && deflateSetDictionary(stream, data - dictionaryLength, dictionaryLength) != Z_OK)
        return false;
    // The bound covers a finished stream; a flush adds at most the five bytes of the empty
    // stored block and the bits that end the current one.
    if (deflateBound(stream, length) + 16 > DEFLATE_BLOCK_SIZE) return false;
    stream->next_in = (Bytef*)data;
    stream->avail_in = length;
    stream->next_out = out;
    stream->avail_out = DEFLATE_BLOCK_SIZE;
    int status = deflate(stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    // With room to spare, one call finishes the stream or completes the flush.
    bool done = last ? status == Z_STREAM_END
                     : status == Z_OK && stream->avail_in == 0 && stream->avail_out != 0;
    *deflated = DEFLATE_BLOCK_SIZE - stream->avail_out;
    *text = stream->data_type == Z_TEXT;
    return done;
}
