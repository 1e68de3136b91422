#pragma once
#include <stdint.h>

#include "framework/NonCopyable.h"
#include "Lzma2Dec.h"

// Decodes one .xz stream of the form the builder writes (package/XzFormat.h): blocks of
// LZMA2, each after the x86 branch converter or not, without checks, then the index and
// the footer, all of which are checked: their CRC-32s, and the index against the blocks
// decoded. Input comes in pieces of any size, output goes out in pieces of any size.
class XzDecoder : private NonCopyable {
public:
    enum Status { MORE, END, DAMAGED };

    XzDecoder();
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
    void EndBlock();
    bool IndexByte(unsigned char byte);
    void AddRecordNumber(uint32_t value);

    State m_state;
    unsigned char m_header[HEADER_MOST];   // the stream header, a block header or the footer
    unsigned m_headerWanted;
    unsigned m_headerFilled;

    CLzma2Dec m_lzma;
    bool m_allocated;
    bool m_x86;
    uint32_t m_x86State;
    uint32_t m_ip;                 // position in the block of the buffer's first byte
    uint32_t m_blockPacked;        // header and LZMA2 bytes of the block so far
    uint32_t m_blockPadded;        // the same with the padding read so far
    uint32_t m_blockUnpacked;
    bool m_lzmaEnded;

    uint64_t m_blocks;
    uint32_t m_recordsCrc;         // of the records the blocks make, as the index holds them
    // The index, byte by byte.
    uint32_t m_indexSize;
    uint32_t m_indexCrc;
    uint32_t m_indexRecordsCrc;
    uint64_t m_indexNumber;        // the number being read
    unsigned m_indexShift;
    uint64_t m_indexNumbersLeft;   // record numbers still to come; the count comes first
    bool m_indexCounted;

    // Decoded bytes: [m_start, m_converted) ready, [m_converted, m_filled) waiting for the
    // bytes that show how the converter takes them.
    uint32_t m_start, m_converted, m_filled;
    unsigned char m_buffer[BUFFER_SIZE];
};
