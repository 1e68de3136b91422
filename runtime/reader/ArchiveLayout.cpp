#include "ArchiveLayout.h"

#include <string.h>

namespace {

enum {
    END_RECORD_SIZE = 22,
    CENTRAL_HEADER_SIZE = 46,
    LOCAL_HEADER_SIZE = 30,
    END_SIGNATURE = 0x06054B50,
    CENTRAL_SIGNATURE = 0x02014B50,
    LOCAL_SIGNATURE = 0x04034B50,
};

unsigned Get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
unsigned Get32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((unsigned)p[3] << 24);
}

// The local header at `offset` against its central header `central`; the entry's data
// must end at or before `limit`.
bool LocalHeaderAgrees(const unsigned char* bytes, unsigned offset, unsigned limit,
                       const unsigned char* central) {
    if (offset > limit || limit - offset < LOCAL_HEADER_SIZE) return false;
    const unsigned char* local = bytes + offset;
    if (Get32(local) != LOCAL_SIGNATURE) return false;
    // Flags, method, CRC, compressed and uncompressed size lie in the same order in both.
    if (Get16(local + 6) != Get16(central + 8)) return false;     // flags
    if (Get16(local + 8) != Get16(central + 10)) return false;    // method
    if (memcmp(local + 14, central + 16, 12) != 0) return false;  // CRC and sizes
    unsigned nameLength = Get16(local + 26);
    if (nameLength != Get16(central + 28)) return false;
    unsigned long long dataEnd = (unsigned long long)offset + LOCAL_HEADER_SIZE + nameLength
                               + Get16(local + 28) + Get32(central + 20);
    if (dataEnd > limit) return false;
    return memcmp(local + LOCAL_HEADER_SIZE, central + CENTRAL_HEADER_SIZE, nameLength) == 0;
}

}  // namespace

int CheckArchiveLayout(const unsigned char* bytes, unsigned size) {
    if (!bytes || size < END_RECORD_SIZE) return -1;
    const unsigned char* end = bytes + size - END_RECORD_SIZE;
    if (Get32(end) != END_SIGNATURE) return -1;
    unsigned entries = Get16(end + 10);
    unsigned centralSize = Get32(end + 12);
    unsigned centralOffset = Get32(end + 16);
    // One disk, all entries on it, no comment, and the directory right before the record.
    if (Get16(end + 4) || Get16(end + 6) || Get16(end + 8) != entries || Get16(end + 20))
        return -1;
    unsigned centralEnd = size - END_RECORD_SIZE;
    if (centralOffset > centralEnd || centralEnd - centralOffset != centralSize) return -1;

    unsigned at = centralOffset;
    for (unsigned i = 0; i < entries; ++i) {
        if (centralEnd - at < CENTRAL_HEADER_SIZE) return -1;
        const unsigned char* central = bytes + at;
        if (Get32(central) != CENTRAL_SIGNATURE) return -1;
        unsigned long long next = (unsigned long long)at + CENTRAL_HEADER_SIZE
                                + Get16(central + 28) + Get16(central + 30) + Get16(central + 32);
        if (next > centralEnd) return -1;
        if (!LocalHeaderAgrees(bytes, Get32(central + 42), centralOffset, central)) return -1;
        at = (unsigned)next;
    }
    return at == centralEnd ? (int)entries : -1;
}
