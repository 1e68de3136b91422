#pragma once
#include <stdint.h>

#include "framework/NonCopyable.h"
#include "runtime/reader/PackageBytes.h"
#include "zlib.h"

class XzDecoder;

// The data of one archive entry, stored, deflated or an .xz stream (LZMA), given piece by
// piece and never
// beyond its recorded size, with its CRC kept on the way. Its compressed bytes are read
// from the package in pieces of fixed size as the decoder asks for them (next_in and
// avail_in), so no entry is ever held whole.
class EntryStream : private NonCopyable {
public:
    EntryStream();
    ~EntryStream();

    // Starts on `compressedSize` bytes at `offset` of `bytes`, which must outlive the
    // stream. False for a method other than stored (0), deflated (8) or .xz (95), a stored
    // entry whose two sizes differ, or no memory for decoding.
    bool Open(PackageBytes& bytes, uint64_t offset, unsigned method, uint64_t compressedSize,
              uint64_t uncompressedSize, uint32_t crc);

    // The next bytes into `out`, at most `space` of them and fewer only where the data or
    // its recorded size ends; `given` receives how many (0 at the end). False, with
    // `given` 0, for corrupt compressed data or bytes that cannot be read.
    bool Read(unsigned char* out, uint32_t space, uint32_t& given);

    // All the recorded bytes were given and their CRC is the recorded one.
    bool IsComplete() const { return m_left == 0 && m_crc == m_expectedCrc; }

private:
    // Refills next_in and avail_in from the package once the decoder has taken them all.
    bool FillInput();
    // One step of each method: as many bytes into `out` as it gives, at most `space`.
    bool Inflate(unsigned char* out, uint32_t space, uint32_t& given);
    bool Copy(unsigned char* out, uint32_t space, uint32_t& given);
    bool DecodeXz(unsigned char* out, uint32_t space, uint32_t& given);

    PackageBytes* m_bytes;
    uint64_t m_next;           // where the compressed bytes not yet read start
    uint64_t m_inputLeft;      // how many of them there are
    unsigned char* m_input;    // the piece the decoder reads
    z_stream m_stream;         // its next_in and avail_in also feed the .xz decoder
    XzDecoder* m_xz;           // while an .xz stream has not ended
    unsigned m_method;
    bool m_inflating;
    uint64_t m_left;
    uint32_t m_crc;
    uint32_t m_expectedCrc;
};
