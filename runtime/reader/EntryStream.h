#pragma once
#include <stdint.h>

#include "framework/NonCopyable.h"
#include "zlib.h"

class XzDecoder;

// The data of one archive entry, stored, deflated or an .xz stream (LZMA), given piece by
// piece and never
// beyond its recorded size, with its CRC kept on the way. The compressed bytes must lie
// in memory as a whole (the archive's layout check makes sure they do).
class EntryStream : private NonCopyable {
public:
    EntryStream();
    ~EntryStream();

    // Starts on `compressedSize` bytes at `data`. False for a method other than stored (0),
    // deflated (8) or .xz (95), a stored entry whose two sizes differ, or no memory for
    // the decoder.
    bool Open(const unsigned char* data, unsigned method, uint32_t compressedSize,
              uint32_t uncompressedSize, uint32_t crc);

    // The next bytes into `out`, at most `space` of them and fewer only where the data or
    // its recorded size ends; `given` receives how many (0 at the end). False, with
    // `given` 0, for corrupt compressed data.
    bool Read(unsigned char* out, uint32_t space, uint32_t& given);

    // All the recorded bytes were given and their CRC is the recorded one (and an .xz
    // stream ended with them, every byte of its data used).
    bool IsComplete() const { return m_left == 0 && m_crc == m_expectedCrc && !m_xz; }

private:
    bool ReadXz(unsigned char* out, uint32_t space, uint32_t& given);

    z_stream m_stream;  // its next_in also walks stored and .xz data
    XzDecoder* m_xz;    // while an .xz stream has not ended
    bool m_inflating;
    uint32_t m_left;
    uint32_t m_crc;
    uint32_t m_expectedCrc;
};
