#include "DeflateChunk.h"

#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include "PackageFormat.h"

namespace {

// minizip's own parameters for a deflated entry: raw deflate, the full window.
const int kMemoryLevel = 8;

bool GrowOutput(z_stream* stream, DeflatedChunk* out, uLong* capacity) {
    uLong grown = *capacity * 2;
    unsigned char* bytes = (unsigned char*)realloc(out->bytes, grown);
    if (!bytes) return false;
    stream->next_out = bytes + (stream->next_out - out->bytes);
    stream->avail_out += (uInt)(grown - *capacity);
    out->bytes = bytes;
    *capacity = grown;
    return true;
}

}  // namespace

bool DeflateChunk(const unsigned char* data, uint32_t dictionaryLength, uint32_t length,
                  bool last, DeflatedChunk* out) {
    out->bytes = 0;
    out->length = 0;
    out->text = false;
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    if (deflateInit2(&stream, PACKAGE_COMPRESSION_LEVEL, Z_DEFLATED, -MAX_WBITS, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    bool done = dictionaryLength == 0
        || deflateSetDictionary(&stream, data - dictionaryLength, dictionaryLength) == Z_OK;
    // The bound covers a finished stream; a flush adds at most the five bytes of the empty
    // stored block and the bits that end the current one.
    uLong capacity = deflateBound(&stream, length) + 16;
    out->bytes = done ? (unsigned char*)malloc(capacity) : 0;
    done = out->bytes != 0;
    stream.next_in = (Bytef*)data;
    stream.avail_in = length;
    stream.next_out = out->bytes;
    stream.avail_out = (uInt)capacity;
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    while (done) {
        int status = deflate(&stream, flush);
        // A flush is complete when deflate leaves output space unused.
        if (last ? status == Z_STREAM_END : status == Z_OK && stream.avail_out != 0) break;
        done = stream.avail_out == 0 && GrowOutput(&stream, out, &capacity);
    }
    out->length = (uint32_t)(capacity - stream.avail_out);
    out->text = stream.data_type == Z_TEXT;
    deflateEnd(&stream);
    if (!done) {
        free(out->bytes);
        out->bytes = 0;
        out->length = 0;
    }
    return done;
}
