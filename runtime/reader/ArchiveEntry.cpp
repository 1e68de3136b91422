/*
 * Turns an archive entry's zip metadata into the Windows attributes and times for its extracted
 * file. EntryTimesFromDos sets all three times, and EntryTimesFromExtraField replaces only those
 * its block holds, so the DOS times must be applied first.
 */
#include "ArchiveEntry.h"

#include "package/BinaryFields.h"

// Host systems (high byte of "version made by") whose writers keep DOS attributes in the
// low byte of the external attributes; the package builder writes 11.
static bool KeepsDosAttributes(unsigned host) {
    return host == 0 || host == 7 || host == 11 || host == 14;
}

static const DWORD kDosAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN
                                  | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY
                                  | FILE_ATTRIBUTE_ARCHIVE;

DWORD EntryAttributes(unsigned versionMadeBy, unsigned long externalAttributes) {
    unsigned host = (versionMadeBy >> 8) & 0xFF;
    // For a version of 0x0B14 the host is 11, and the low byte is taken with all but the five DOS
    // bits masked off.
    if (KeepsDosAttributes(host)) return externalAttributes & kDosAttributes;

    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    // Bit 30 is the mode's directory bit, bit 23 the owner's write permission: mode 0644 gives a
    // plain archive file, 0444 a read-only one.
    if (externalAttributes & (1UL << 30)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(externalAttributes & (1UL << 23))) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

void EntryTimesFromDos(unsigned long dosDateTime, ArchiveEntry& entry) {
    FILETIME local = {0, 0};
    FILETIME utc = {0, 0};
    // A date that does not convert leaves all three times zero.
    if (::DosDateTimeToFileTime((WORD)(dosDateTime >> 16), (WORD)dosDateTime, &local))
        ::LocalFileTimeToFileTime(&local, &utc);
    entry.accessTime = utc;
    entry.creationTime = utc;
    entry.writeTime = utc;
}

static FILETIME FileTimeFromUnix(const unsigned char* p) {
    uint64_t ticks = FileTimeTicksFromUnix(GetLittle32(p));
    FILETIME time;
    time.dwLowDateTime = (DWORD)ticks;
    time.dwHighDateTime = (DWORD)(ticks >> 32);
    return time;
}

void EntryTimesFromExtraField(const unsigned char* extra, unsigned size, ArchiveEntry& entry) {
    unsigned at = 0;
    // The length check below keeps `at` from passing `size`, so the unsigned subtraction cannot
    // wrap.
    while (size - at >= 4) {
        unsigned id = GetLittle16(extra + at);
        unsigned length = GetLittle16(extra + at + 2);
        at += 4;
        if (length > size - at) return;  // a block that runs past the field: stop
        if (id == 0x5455 && length >= 1) {
            const unsigned char* block = extra + at;
            unsigned flags = block[0];
            unsigned offset = 1;
            FILETIME* targets[] = {&entry.writeTime, &entry.accessTime, &entry.creationTime};
            for (int bit = 0; bit < 3; ++bit) {
                if (!(flags & (1u << bit))) continue;
                // Flags may announce more times than the block holds: with flags 3 and length 5
                // the write time is read, and the access time keeps its earlier value.
                if (offset + 4 > length) break;
                *targets[bit] = FileTimeFromUnix(block + offset);
                offset += 4;
            }
        }
        at += length;
    }
}
