#pragma once
#include <stdint.h>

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
};

struct DeflatedChunk {
    unsigned char* bytes;   // from malloc; the caller frees it
    uint32_t length;
    bool text;              // deflate judged the data to be text (the ZIP internal attribute)
};

// Deflates `length` bytes at `data` at the package's compression level, with the
// `dictionaryLength` bytes before `data` (at most DEFLATE_WINDOW) as the dictionary.
// `last` ends the stream. False when zlib found no memory.
bool DeflateChunk(const unsigned char* data, uint32_t dictionaryLength, uint32_t length,
                  bool last, DeflatedChunk* out);
