#include "ArchiveLayout.h"

#include <string.h>

#include "package/BinaryFields.h"

namespace {

enum {
    END_SIGNATURE = 0x06054B50,
    ZIP64_END_SIGNATURE = 0x06064B50,
    ZIP64_LOCATOR_SIGNATURE = 0x07064B50,
    CENTRAL_SIGNATURE = 0x02014B50,
    LOCAL_SIGNATURE = 0x04034B50,
    ZIP64_EXTRA_ID = 0x0001,
    // A 32-bit field of this value says that the ZIP64 field holds the number.
    SATURATED_32 = 0xFFFFFFFFu,
    SATURATED_16 = 0xFFFF,
    // Large enough for any central header (46 + 3 * 65535 bytes) at once.
    WINDOW_SIZE = 256 * 1024,
    // A local header's name and extra field, each at most 65535 bytes.
    LOCAL_PARTS_SIZE = 2 * 65536,
};

// A stretch of the package held in a buffer of fixed size: the central directory is
// walked through it from the front.
class Window {
public:
    explicit Window(PackageBytes& bytes)
        : m_bytes(bytes), m_buffer(new unsigned char[WINDOW_SIZE]), m_start(0), m_filled(0) {}
    ~Window() { delete[] m_buffer; }
    bool Ready() const { return m_buffer != 0; }

    // `length` bytes from `offset`, or 0 where the package ends before.
    const unsigned char* Get(uint64_t offset, uint32_t length) {
        if (offset < m_start || offset - m_start + length > m_filled) {
            uint64_t left = offset <= m_bytes.Size() ? m_bytes.Size() - offset : 0;
            uint32_t fill = left < WINDOW_SIZE ? (uint32_t)left : (uint32_t)WINDOW_SIZE;
            if (length > fill || !m_bytes.Read(offset, m_buffer, fill)) {
                m_filled = 0;
                return 0;
            }
            m_start = offset;
            m_filled = fill;
        }
        return m_buffer + (offset - m_start);
    }

private:
    PackageBytes& m_bytes;
    unsigned char* m_buffer;
    uint64_t m_start;
    uint32_t m_filled;
};

// The data of the ZIP64 block in an extra field, or 0; `size` receives its length.
const unsigned char* FindZip64Block(const unsigned char* extra, unsigned length, unsigned* size) {
    unsigned at = 0;
    while (length - at >= 4) {
        unsigned id = GetLittle16(extra + at), blockSize = GetLittle16(extra + at + 2);
        at += 4;
        if (blockSize > length - at) return 0;
        if (id == ZIP64_EXTRA_ID) {
            *size = blockSize;
            return extra + at;
        }
        at += blockSize;
    }
    return 0;
}

// The central header's sizes and local offset, each from the ZIP64 block where its
// 32-bit field is saturated, in the order the format gives them.
bool ResolveCentral(const unsigned char* central, EntryLocation& entry) {
    entry.uncompressedSize = GetLittle32(central + CENTRAL_UNCOMPRESSED_SIZE);
    entry.compressedSize = GetLittle32(central + CENTRAL_COMPRESSED_SIZE);
    entry.local = GetLittle32(central + CENTRAL_LOCAL_OFFSET);
    uint64_t* fields[] = {&entry.uncompressedSize, &entry.compressedSize, &entry.local};
    unsigned size = 0, at = 0;
    const unsigned char* block = 0;
    for (int i = 0; i < 3; ++i) {
        if (*fields[i] != SATURATED_32) continue;
        if (!block) {
            unsigned nameLength = GetLittle16(central + CENTRAL_NAME_LENGTH);
            block = FindZip64Block(central + CENTRAL_HEADER_SIZE + nameLength,
                                   GetLittle16(central + CENTRAL_EXTRA_LENGTH), &size);
            if (!block) return false;
        }
        if (size - at < 8) return false;
        *fields[i] = GetLittle64(block + at);
        at += 8;
    }
    entry.crc = GetLittle32(central + CENTRAL_CRC);
    entry.method = GetLittle16(central + CENTRAL_METHOD);
    entry.flags = GetLittle16(central + CENTRAL_FLAGS);
    return true;
}

// The local header of `entry` against its central header; the entry's data must end at
// or before `limit`. `parts` holds LOCAL_PARTS_SIZE bytes.
bool LocalHeaderAgrees(PackageBytes& bytes, const unsigned char* central, uint64_t limit,
                       unsigned char* parts, EntryLocation& entry) {
    unsigned char local[LOCAL_HEADER_SIZE];
    if (entry.local > limit || limit - entry.local < LOCAL_HEADER_SIZE
        || !bytes.Read(entry.local, local, LOCAL_HEADER_SIZE))
        return false;
    if (GetLittle32(local) != LOCAL_SIGNATURE) return false;
    if (GetLittle16(local + LOCAL_FLAGS) != entry.flags) return false;
    if (GetLittle16(local + LOCAL_METHOD) != entry.method) return false;
    if (GetLittle32(local + LOCAL_CRC) != entry.crc) return false;
    unsigned nameLength = GetLittle16(local + LOCAL_NAME_LENGTH);
    unsigned extraLength = GetLittle16(local + LOCAL_EXTRA_LENGTH);
    if (nameLength != GetLittle16(central + CENTRAL_NAME_LENGTH)) return false;
    uint64_t partsAt = entry.local + LOCAL_HEADER_SIZE;
    if (nameLength + extraLength > limit - partsAt
        || !bytes.Read(partsAt, parts, nameLength + extraLength))
        return false;
    if (memcmp(parts, central + CENTRAL_HEADER_SIZE, nameLength) != 0) return false;

    // A saturated local size is in the local ZIP64 block, which then holds both sizes.
    uint64_t uncompressed = GetLittle32(local + LOCAL_UNCOMPRESSED_SIZE);
    uint64_t compressed = GetLittle32(local + LOCAL_COMPRESSED_SIZE);
    if (uncompressed == SATURATED_32 || compressed == SATURATED_32) {
        unsigned size = 0;
        const unsigned char* block = FindZip64Block(parts + nameLength, extraLength, &size);
        if (!block || size < 16) return false;
        if (uncompressed == SATURATED_32) uncompressed = GetLittle64(block);
        if (compressed == SATURATED_32) compressed = GetLittle64(block + 8);
    }
    if (uncompressed != entry.uncompressedSize || compressed != entry.compressedSize) return false;
    entry.data = partsAt + nameLength + extraLength;
    return entry.compressedSize <= limit - entry.data;
}

// Where the central directory lies and how many entries it holds, from the end record
// and, where a field of it is saturated, the ZIP64 end record; `centralEnd` is where
// the directory must end.
bool ReadEndRecords(PackageBytes& bytes, uint64_t* centralStart, uint64_t* centralEnd,
                    uint64_t* entries) {
    uint64_t size = bytes.Size();
    unsigned char end[END_RECORD_SIZE];
    if (size < END_RECORD_SIZE || !bytes.Read(size - END_RECORD_SIZE, end, END_RECORD_SIZE))
        return false;
    if (GetLittle32(end) != END_SIGNATURE) return false;
    unsigned count = GetLittle16(end + 10);
    uint64_t centralSize = GetLittle32(end + 12);
    uint64_t start = GetLittle32(end + 16);
    // One disk, all entries on it, no comment.
    if (GetLittle16(end + 4) || GetLittle16(end + 6) || GetLittle16(end + 8) != count
        || GetLittle16(end + 20))
        return false;
    *entries = count;
    *centralEnd = size - END_RECORD_SIZE;
    bool saturated = count == SATURATED_16 || centralSize == SATURATED_32 || start == SATURATED_32;
    unsigned char records[ZIP64_END_RECORD_SIZE + ZIP64_LOCATOR_SIZE];
    uint64_t recordAt = *centralEnd - sizeof records;
    bool zip64 = saturated && *centralEnd >= sizeof records
              && bytes.Read(recordAt, records, sizeof records)
              && GetLittle32(records + ZIP64_END_RECORD_SIZE) == ZIP64_LOCATOR_SIGNATURE;
    if (zip64) {
        const unsigned char* record = records;
        const unsigned char* locator = records + ZIP64_END_RECORD_SIZE;
        // The record right before its locator, of its fixed size; one disk.
        if (GetLittle32(locator + 4) || GetLittle64(locator + 8) != recordAt
            || GetLittle32(locator + 16) != 1 || GetLittle32(record) != ZIP64_END_SIGNATURE
            || GetLittle64(record + 4) != ZIP64_END_RECORD_SIZE - 12 || GetLittle32(record + 16)
            || GetLittle32(record + 20) || GetLittle64(record + 24) != GetLittle64(record + 32))
            return false;
        uint64_t count64 = GetLittle64(record + 32);
        uint64_t size64 = GetLittle64(record + 40), start64 = GetLittle64(record + 48);
        // The end record's own fields agree wherever they are not saturated.
        if ((count != SATURATED_16 && count != count64)
            || (centralSize != SATURATED_32 && centralSize != size64)
            || (start != SATURATED_32 && start != start64))
            return false;
        *entries = count64;
        centralSize = size64;
        start = start64;
        *centralEnd = recordAt;
    } else if (centralSize == SATURATED_32 || start == SATURATED_32) {
        return false;
    }
    // A count of 65535 without the ZIP64 records means 65535 entries.
    if (start > *centralEnd || *centralEnd - start != centralSize) return false;
    *centralStart = start;
    return true;
}

}  // namespace

bool CheckArchiveLayout(PackageBytes& bytes, EntryLocation** entries, uint32_t* count) {
    *entries = 0;
    *count = 0;
    uint64_t centralStart = 0, centralEnd = 0, total = 0;
    if (!ReadEndRecords(bytes, &centralStart, &centralEnd, &total)) return false;
    // Every entry takes a central header's fixed part at least: no count beyond what the
    // directory can hold is believed, nor beyond what an index holds.
    if (total > 0x7FFFFFFF || total * CENTRAL_HEADER_SIZE > centralEnd - centralStart)
        return false;
    EntryLocation* found = new EntryLocation[total ? (size_t)total : 1];
    unsigned char* parts = new unsigned char[LOCAL_PARTS_SIZE];
    Window window(bytes);
    bool ok = found && parts && window.Ready();
    uint64_t at = centralStart;
    for (uint64_t i = 0; ok && i < total; ++i) {
        const unsigned char* central = centralEnd - at >= CENTRAL_HEADER_SIZE
                                     ? window.Get(at, CENTRAL_HEADER_SIZE) : 0;
        if (!central || GetLittle32(central) != CENTRAL_SIGNATURE) { ok = false; break; }
        // At most 46 + 3 * 65535 bytes: within the window.
        uint32_t length = CENTRAL_HEADER_SIZE + GetLittle16(central + CENTRAL_NAME_LENGTH)
                        + GetLittle16(central + CENTRAL_EXTRA_LENGTH)
                        + GetLittle16(central + CENTRAL_COMMENT_LENGTH);
        central = length <= centralEnd - at ? window.Get(at, length) : 0;
        EntryLocation& entry = found[i];
        entry.central = at;
        ok = central && ResolveCentral(central, entry)
          && LocalHeaderAgrees(bytes, central, centralStart, parts, entry);
        at += length;
    }
    delete[] parts;
    if (!ok || at != centralEnd) {
        delete[] found;
        return false;
    }
    *entries = found;
    *count = (uint32_t)total;
    return true;
}
