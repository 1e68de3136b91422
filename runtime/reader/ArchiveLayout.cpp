#include "ArchiveLayout.h"

#include <string.h>

#include "package/BinaryFields.h"

namespace {

enum {
    END_SIGNATURE = 0x06054B50,
    CENTRAL_SIGNATURE = 0x02014B50,
    LOCAL_SIGNATURE = 0x04034B50,
};

// The local header at `offset` against its central header `central`; the entry's data
// must end at or before `limit`.
bool LocalHeaderAgrees(const unsigned char* bytes, unsigned offset, unsigned limit,
                       const unsigned char* central) {
    if (offset > limit || limit - offset < LOCAL_HEADER_SIZE) return false;
    const unsigned char* local = bytes + offset;
    if (GetLittle32(local) != LOCAL_SIGNATURE) return false;
    if (GetLittle16(local + LOCAL_FLAGS) != GetLittle16(central + CENTRAL_FLAGS)) return false;
    if (GetLittle16(local + LOCAL_METHOD) != GetLittle16(central + CENTRAL_METHOD)) return false;
    if (memcmp(local + LOCAL_CRC, central + CENTRAL_CRC, 12) != 0) return false;  // and sizes
    unsigned nameLength = GetLittle16(local + LOCAL_NAME_LENGTH);
    if (nameLength != GetLittle16(central + CENTRAL_NAME_LENGTH)) return false;
    unsigned long long dataEnd = (unsigned long long)offset + LOCAL_HEADER_SIZE + nameLength
                               + GetLittle16(local + LOCAL_EXTRA_LENGTH)
                               + GetLittle32(central + CENTRAL_COMPRESSED_SIZE);
    if (dataEnd > limit) return false;
    return memcmp(local + LOCAL_HEADER_SIZE, central + CENTRAL_HEADER_SIZE, nameLength) == 0;
}

}  // namespace

unsigned CentralHeaderLength(const unsigned char* central) {
    return CENTRAL_HEADER_SIZE + GetLittle16(central + CENTRAL_NAME_LENGTH)
         + GetLittle16(central + CENTRAL_EXTRA_LENGTH)
         + GetLittle16(central + CENTRAL_COMMENT_LENGTH);
}

int CheckArchiveLayout(const unsigned char* bytes, unsigned size, unsigned* centralOffset) {
    if (!bytes || size < END_RECORD_SIZE) return -1;
    const unsigned char* end = bytes + size - END_RECORD_SIZE;
    if (GetLittle32(end) != END_SIGNATURE) return -1;
    unsigned entries = GetLittle16(end + 10);
    unsigned centralSize = GetLittle32(end + 12);
    unsigned centralStart = GetLittle32(end + 16);
    // One disk, all entries on it, no comment, and the directory right before the record.
    if (GetLittle16(end + 4) || GetLittle16(end + 6) || GetLittle16(end + 8) != entries
        || GetLittle16(end + 20))
        return -1;
    unsigned centralEnd = size - END_RECORD_SIZE;
    if (centralStart > centralEnd || centralEnd - centralStart != centralSize) return -1;

    unsigned at = centralStart;
    for (unsigned i = 0; i < entries; ++i) {
        if (centralEnd - at < CENTRAL_HEADER_SIZE) return -1;
        const unsigned char* central = bytes + at;
        if (GetLittle32(central) != CENTRAL_SIGNATURE) return -1;
        // At most 46 + 3 * 65535 bytes: no overflow.
        unsigned length = CentralHeaderLength(central);
        if (length > centralEnd - at) return -1;
        if (!LocalHeaderAgrees(bytes, GetLittle32(central + CENTRAL_LOCAL_OFFSET), centralStart,
                               central))
            return -1;
        at += length;
    }
    if (at != centralEnd) return -1;
    if (centralOffset) *centralOffset = centralStart;
    return (int)entries;
}
