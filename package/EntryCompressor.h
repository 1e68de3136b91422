#pragma once
#include <stdint.h>

// Compresses a package's entries on worker threads and hands them on in entry order.
// Every entry is cut into chunks (DeflateChunk.h), or for the LZMA method into the blocks of
// its .xz stream (XzFormat.h); workers take the chunks in order, and
// the calling thread passes each finished one to the sink as soon as all before it have
// gone, so the first failure in entry order stops the work, and no more than a few chunks
// per worker are held at any time. The bytes handed on are the same for any number of
// workers.

// More threads gain nothing at package sizes: a full package is about forty chunks.
enum { COMPRESSION_MOST_WORKERS = 64 };

struct CompressionEntry {
    uint64_t size;
    bool stored;     // copied unchanged instead of deflated
    bool readable;   // false: the entry fails as unreadable when its turn comes
    bool xz;         // an .xz stream (ZIP method 95) instead of deflate, unless stored
    bool x86;        // with the x86 branch converter before LZMA2
};

// Where the entries' bytes come from. Read is called from several workers at once.
class EntrySource {
public:
    virtual bool Read(int entry, uint64_t offset, void* buffer, uint32_t length) = 0;

protected:
    ~EntrySource() {}
};

// Where the compressed entries go: on the calling thread, entry after entry, each as one
// BeginEntry, its data in pieces, one EndEntry with the CRC-32 and size of its original
// bytes. PieceDone says how many more of the original bytes are done, for a sink that
// shows progress: after each piece, and while an .xz block is being encoded every few
// tens of milliseconds, as far as the encoders have come (then the count may be 0, and
// may come before its entry begins). The counts never add up to more than the entries
// hold, and to all of it once the last piece is done. A false return stops the
// compression, and the workers with it, an encoder in the middle of a block included.
class CompressedEntrySink {
public:
    virtual bool BeginEntry(int entry, bool text) = 0;
    virtual bool WriteEntry(const void* bytes, uint32_t length) = 0;
    virtual bool PieceDone(uint32_t originalLength);
    virtual bool EndEntry(uint32_t crc, uint64_t size) = 0;

protected:
    ~CompressedEntrySink() {}
};

enum CompressionResult {
    COMPRESSION_OK,
    COMPRESSION_CANNOT_READ,   // an entry was unreadable, or its source failed
    COMPRESSION_NO_MEMORY,
    COMPRESSION_STOPPED,       // the sink refused
};

// Compresses `count` entries with `workers` threads while the calling thread hands on what
// they finish; with 0 workers, or a single chunk, the calling thread does it all. On a
// failure, `failedEntry` gets the entry it concerns.
CompressionResult CompressEntries(const CompressionEntry* entries, int count, unsigned workers,
                                  EntrySource* source, CompressedEntrySink* sink,
                                  int* failedEntry);
