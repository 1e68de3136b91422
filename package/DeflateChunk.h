#pragma once
#include <stdint.h>

#include "framework/NonCopyable.h"

// One piece of an entry's deflate stream. An input is cut into chunks of DEFLATE_CHUNK_SIZE
// bytes (the last one shorter) that compress independently: each is primed with the
// DEFLATE_WINDOW bytes before it as its dictionary, so matches reach back across the cut
// as in one stream, and each but the last ends on a byte boundary with an empty stored
// block. Joined in order, the pieces are one raw deflate stream that the last one ends.
// The cuts depend on the input's length alone, so the bytes do not depend on how many
// chunks are compressed at once.
enum {
    DEFLATE_CHUNK_SIZE = 256 * 1024,
    DEFLATE_WINDOW = 32768,
    // Room for a chunk with its dictionary, and for what a chunk deflates to: deflate's
    // bound for a chunk lies a few hundred bytes above the chunk's size.
    DEFLATE_BLOCK_SIZE = DEFLATE_WINDOW + DEFLATE_CHUNK_SIZE,
};

// Deflates chunk after chunk with one zlib state, reset between them: a fresh state for
// every chunk would cost its allocation and the page faults of fresh memory each time.
class ChunkDeflater : NonCopyable {
public:
    ChunkDeflater();
    ~ChunkDeflater();
    // False when zlib found no memory for its state.
    bool Ready() const { return m_ready; }

    // Deflates `length` bytes (at most DEFLATE_CHUNK_SIZE) at `data` at the package's
    // compression level into `out`, which holds DEFLATE_BLOCK_SIZE bytes, with the
    // `dictionaryLength` bytes before `data` (at most DEFLATE_WINDOW) as the dictionary.
    // `last` ends the stream. Gives the deflated length and deflate's verdict on whether
    // the data is text (the ZIP internal attribute).
    bool Deflate(const unsigned char* data, uint32_t dictionaryLength, uint32_t length,
                 bool last, unsigned char* out, uint32_t* deflated, bool* text);

private:
    void* m_stream;
    bool m_ready;
};
