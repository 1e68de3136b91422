#include "ArchiveReader.h"

#include <string.h>

#include "framework/CodePage.h"
#include "framework/Scoped.h"
#include "package/BinaryFields.h"
#include "package/FileNameRule.h"
#include "package/PackageText.h"
#include "runtime/reader/ArchiveLayout.h"
#include "runtime/reader/EntryStream.h"

// Pieces of 64 KB: a quarter of the writes that 16 KB took; a 1 GiB file installed about
// a second sooner under Wine here.
enum { EXTRACT_CHUNK_SIZE = 65536, FLAG_ENCRYPTED = 0x0001 };

ArchiveReader::ArchiveReader(PackageBytes* bytes, EntryLocation* entries, uint32_t entryCount)
    : m_bytes(bytes), m_entries(entries), m_entryCount(entryCount) {}

ArchiveReader::~ArchiveReader() {
    delete[] m_entries;
    delete m_bytes;
}

ArchiveReader* ArchiveReader::OpenFromMemory(const void* bytes, unsigned length) {
    return Open(new MemoryPackageBytes(bytes, length));
}

// Everything later read from the archive lies inside the bytes because of this check.
ArchiveReader* ArchiveReader::Open(PackageBytes* bytes) {
    EntryLocation* entries = 0;
    uint32_t count = 0;
    if (!bytes || !CheckArchiveLayout(*bytes, &entries, &count)) {
        delete bytes;
        return 0;
    }
    ArchiveReader* reader = new ArchiveReader(bytes, entries, count);
    if (!reader) {
        delete[] entries;
        delete bytes;
    }
    return reader;
}

// Closing only makes every later look-up fail.
void ArchiveReader::Close() { m_entryCount = 0; }

const EntryLocation* ArchiveReader::Location(int index) const {
    if (index < 0 || (unsigned)index >= m_entryCount) return 0;
    return &m_entries[index];
}

bool ArchiveReader::GetEntry(int index, ArchiveEntry& entry) {
    const EntryLocation* location = Location(index);
    unsigned char central[CENTRAL_HEADER_SIZE + ArchiveEntry::NAME_SIZE];
    if (!location || !m_bytes->Read(location->central, central, CENTRAL_HEADER_SIZE))
        return false;
    unsigned nameLength = GetLittle16(central + CENTRAL_NAME_LENGTH);
    if (nameLength >= ArchiveEntry::NAME_SIZE) return false;  // would be cut: another name
    if (!m_bytes->Read(location->central + CENTRAL_HEADER_SIZE, central + CENTRAL_HEADER_SIZE,
                       nameLength))
        return false;
    // The times may be overridden by the local header's extra field, which lies between
    // the name and the data; the layout check has kept both inside the bytes.
    uint64_t extraAt = location->local + LOCAL_HEADER_SIZE + nameLength;
    unsigned extraLength = (unsigned)(location->data - extraAt);
    unsigned char* extra = new unsigned char[extraLength ? extraLength : 1];
    if (!extra || !m_bytes->Read(extraAt, extra, extraLength)) {
        delete[] extra;
        return false;
    }

    // Nothing fails from here on: the entry is filled in place.
    entry.index = index;
    entry.flags = location->flags;
    // The name decoded by bit 11, else in the code page of this system; left empty when
    // it does not decode.
    const char* name = (const char*)central + CENTRAL_HEADER_SIZE;
    const AnsiCodePage& ansi = SystemAnsiCodePage();
    int units = DecodePackageText(name, (int)nameLength, entry.flags, ansi, 0, 0);
    String decodedName;
    WideChar* decoded = units > 0 ? decodedName.GetBuffer(units) : 0;
    if (decoded) {
        DecodePackageText(name, (int)nameLength, entry.flags, ansi, decoded, units);
        decodedName.ReleaseBuffer(units);
    }
    if (!WindowsPathFromEntryName(decodedName, entry.name, entry.folder)) entry.name.Empty();
    entry.attributes = EntryAttributes(GetLittle16(central + CENTRAL_VERSION_MADE_BY),
                                       GetLittle32(central + CENTRAL_EXTERNAL_ATTRIBUTES));
    EntryTimesFromDos(GetLittle32(central + CENTRAL_DOS_TIME), entry);
    entry.compressedSize = location->compressedSize;
    entry.uncompressedSize = location->uncompressedSize;
    EntryTimesFromExtraField(extra, extraLength, entry);
    delete[] extra;
    return true;
}

bool ArchiveReader::OpenEntry(int index, EntryStream& stream) {
    const EntryLocation* location = Location(index);
    // No password is ever given: encrypted data cannot be read.
    if (!location || (location->flags & FLAG_ENCRYPTED)) return false;
    return stream.Open(*m_bytes, location->data, location->method, location->compressedSize,
                       location->uncompressedSize, location->crc);
}

bool ArchiveReader::VerifyEntry(int index) {
    EntryStream stream;
    DWORD error = 0;
    return OpenEntry(index, stream) && CopyEntry(stream, 0, &error) == EXTRACTED;
}

bool ArchiveReader::ExtractToMemory(int index, void* buffer, uint32_t length) {
    const EntryLocation* location = Location(index);
    EntryStream stream;
    if (!location || location->uncompressedSize != length || !OpenEntry(index, stream))
        return false;
    uint32_t given = 0;
    return stream.Read((unsigned char*)buffer, length, given) && stream.IsComplete();
}

bool ArchiveReader::ReadEntryStart(int index, void* buffer, unsigned& length) {
    EntryStream stream;
    if (!OpenEntry(index, stream)) return false;
    uint32_t given = 0;
    stream.Read((unsigned char*)buffer, length, given);
    length = given;
    return true;
}

ArchiveReader::ExtractResult ArchiveReader::CopyEntry(EntryStream& stream, HANDLE file,
                                                      DWORD* error, ExtractObserver* observer) {
    unsigned char* chunk = new unsigned char[EXTRACT_CHUNK_SIZE];
    if (!chunk) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return WRITE_FAILED;
    }
    ExtractResult result = EXTRACTED;
    for (;;) {
        uint32_t read = 0;
        if (!stream.Read(chunk, EXTRACT_CHUNK_SIZE, read)) { result = CORRUPT_DATA; break; }
        if (read == 0) break;
        DWORD put = 0;
        if (file && (!::WriteFile(file, chunk, read, &put, 0) || put != read)) {
            *error = ::GetLastError();
            if (!*error) *error = ERROR_DISK_FULL;  // a short write without a reason
            result = WRITE_FAILED;
            break;
        }
        if (observer && !observer->Written(read)) { result = STOPPED; break; }
    }
    delete[] chunk;
    // The data is complete only at its recorded size and with a matching CRC.
    if (result == EXTRACTED && !stream.IsComplete()) result = CORRUPT_DATA;
    return result;
}

ArchiveReader::ExtractResult ArchiveReader::ExtractToFile(int index, const String& path,
                                                          DWORD* error,
                                                          ExtractObserver* observer) {
    DWORD ignored = 0;
    if (!error) error = &ignored;
    *error = 0;
    ArchiveEntry entry;
    if (!GetEntry(index, entry)) return NO_SUCH_ENTRY;
    if (path.Length() >= MAX_PATH) return PATH_TOO_LONG;

    // Only the attributes a file can be created with; a directory bit from a damaged
    // entry would make the call fail for another reason than the file.
    DWORD attributes = entry.attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN
                                           | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, 0, CREATE_ALWAYS,
                                    attributes ? attributes : FILE_ATTRIBUTE_NORMAL, 0));
    if (!file.IsSet()) {
        *error = ::GetLastError();
        return CANNOT_CREATE;
    }
    EntryStream stream;
    ExtractResult result = OpenEntry(index, stream)
                               ? CopyEntry(stream, file, error, observer) : CORRUPT_DATA;
    if (result == EXTRACTED)
        ::SetFileTime(file, &entry.creationTime, &entry.accessTime, &entry.writeTime);
    file.Close();

    if (result != EXTRACTED) {
        // Not left looking installed; a read-only file must lose the attribute first.
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
    }
    return result;
}
