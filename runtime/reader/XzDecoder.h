#pragma once
#include <stdint.h>

#include "framework/NonCopyable.h"
#include "Lzma2Dec.h"

// Decodes one .xz stream of the form the builder writes (package/XzFormat.h): blocks of
// LZMA2, each after the x86 branch converter or not, without checks, then the index and
// the footer. Every header, the index and the footer are checked by their CRC-32s and
// fields, and the stream must fill its `size` bytes exactly; the data itself is the
// entry's CRC-32's to check. Input comes in pieces of any size, output goes out in pieces
// of any size.
class XzDecoder : private NonCopyable {
public:
    enum Status { MORE, END, DAMAGED };

    explicit XzDecoder(uint64_t size);
    ~XzDecoder();

    // Takes what it can of the `length` bytes at `in` (`used` says how many) and gives up to
    // `space` bytes into `out` (`given` says how many). MORE: it wants more input or more
    // space; END: the stream ended, and every byte after it is damage. With `out` 0 no more
    // data may come: a byte of it is damage, so that the end of the stream can be checked
    // once the entry's recorded size is given.
    Status Decode(const unsigned char* in, uint32_t length, uint32_t* used, unsigned char* out,
                  uint32_t space, uint32_t* given);

private:
    enum State {
        STREAM_HEADER, BLOCK_START, BLOCK_HEADER, BLOCK_DATA, BLOCK_PADDING, INDEX, FOOTER, DONE
    };
    enum { BUFFER_SIZE = 16384, HEADER_MOST = 16 };

    bool TakeByte(unsigned char byte);
    bool TakeHeader();
    bool StartBlock();

    State m_state;
    unsigned char m_header[HEADER_MOST];   // a header, the index's CRC-32 or the footer
    unsigned m_headerWanted;
    unsigned m_headerFilled;

    CLzma2Dec m_lzma;
    bool m_allocated;
    bool m_x86;
    uint32_t m_x86State;
    uint32_t m_ip;                 // position in the block of the buffer's first byte
    uint32_t m_blockPadded;        // header, LZMA2 bytes and padding of the block so far
    bool m_lzmaEnded;

    uint64_t m_left;               // bytes of the stream not yet taken
    uint32_t m_indexSize;          // the index's bytes so far
    uint32_t m_indexCrc;           // of all but its last four, its CRC-32

    // Decoded bytes: [m_start, m_converted) ready, [m_converted, m_filled) waiting for the
    // bytes that show how the converter takes them.
    uint32_t m_start, m_converted, m_filled;
    unsigned char m_buffer[BUFFER_SIZE];
};
