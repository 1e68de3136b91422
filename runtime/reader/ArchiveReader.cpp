#include "ArchiveReader.h"

#include <string.h>

#include "framework/CodePage.h"
#include "framework/Scoped.h"
#include "package/BinaryFields.h"
#include "package/FileNameRule.h"
#include "package/PackageText.h"
#include "runtime/reader/ArchiveLayout.h"
#include "runtime/reader/EntryStream.h"

enum { EXTRACT_CHUNK_SIZE = 16384, FLAG_ENCRYPTED = 0x0001 };

ArchiveReader::ArchiveReader(const unsigned char* bytes, unsigned centralOffset,
                             unsigned entryCount)
    : m_bytes(bytes), m_centralOffset(centralOffset), m_entryCount(entryCount),
      m_currentIndex(0), m_currentAt(centralOffset) {}

ArchiveReader::~ArchiveReader() {}

// Everything later read from the archive lies inside the bytes because of this check.
ArchiveReader* ArchiveReader::OpenFromMemory(const void* bytes, unsigned length) {
    unsigned centralOffset = 0;
    int entries = CheckArchiveLayout((const unsigned char*)bytes, length, &centralOffset);
    if (entries < 0) return 0;
    return new ArchiveReader((const unsigned char*)bytes, centralOffset, (unsigned)entries);
}

// The bytes belong to the caller: closing only makes every later look-up fail.
void ArchiveReader::Close() { m_entryCount = 0; }

// Walks the directory forward from the entry last looked up, or from the start when the
// wanted entry lies behind it.
const unsigned char* ArchiveReader::CentralHeader(int index) {
    if (index < 0 || (unsigned)index >= m_entryCount) return 0;
    if (index < m_currentIndex) {
        m_currentIndex = 0;
        m_currentAt = m_centralOffset;
    }
    for (; m_currentIndex < index; ++m_currentIndex)
        m_currentAt += CentralHeaderLength(m_bytes + m_currentAt);
    return m_bytes + m_currentAt;
}

bool ArchiveReader::GetEntry(int index, ArchiveEntry& entry) {
    const unsigned char* central = CentralHeader(index);
    if (!central) return false;
    unsigned nameLength = GetLittle16(central + CENTRAL_NAME_LENGTH);
    if (nameLength >= ArchiveEntry::NAME_SIZE) return false;  // would be cut: another name

    ArchiveEntry result;
    result.index = index;
    result.flags = GetLittle16(central + CENTRAL_FLAGS);
    // The name decoded by bit 11, else in the code page of this system; left empty when
    // it does not decode.
    const char* name = (const char*)central + CENTRAL_HEADER_SIZE;
    const AnsiCodePage& ansi = SystemAnsiCodePage();
    int units = DecodePackageText(name, (int)nameLength, result.flags, ansi, 0, 0);
    String decodedName;
    WideChar* decoded = units > 0 ? decodedName.GetBuffer(units) : 0;
    if (decoded) {
        DecodePackageText(name, (int)nameLength, result.flags, ansi, decoded, units);
        decodedName.ReleaseBuffer(units);
    }
    if (!WindowsPathFromEntryName(decodedName, result.name, result.folder)) result.name.Empty();
    result.attributes = EntryAttributes(GetLittle16(central + CENTRAL_VERSION_MADE_BY),
                                        GetLittle32(central + CENTRAL_EXTERNAL_ATTRIBUTES));
    EntryTimesFromDos(GetLittle32(central + CENTRAL_DOS_TIME), result);
    result.compressedSize = (int)GetLittle32(central + CENTRAL_COMPRESSED_SIZE);
    result.uncompressedSize = (int)GetLittle32(central + CENTRAL_UNCOMPRESSED_SIZE);

    // The times may be overridden by the local header's extra field, which follows the
    // name; the layout check has kept both inside the bytes.
    const unsigned char* local = m_bytes + GetLittle32(central + CENTRAL_LOCAL_OFFSET);
    EntryTimesFromExtraField(local + LOCAL_HEADER_SIZE + nameLength,
                             GetLittle16(local + LOCAL_EXTRA_LENGTH), result);
    entry = result;
    return true;
}

bool ArchiveReader::OpenEntry(int index, EntryStream& stream) {
    const unsigned char* central = CentralHeader(index);
    // No password is ever given: encrypted data cannot be read.
    if (!central || (GetLittle16(central + CENTRAL_FLAGS) & FLAG_ENCRYPTED)) return false;
    const unsigned char* local = m_bytes + GetLittle32(central + CENTRAL_LOCAL_OFFSET);
    const unsigned char* data = local + LOCAL_HEADER_SIZE
                              + GetLittle16(local + LOCAL_NAME_LENGTH)
                              + GetLittle16(local + LOCAL_EXTRA_LENGTH);
    return stream.Open(data, GetLittle16(central + CENTRAL_METHOD),
                       GetLittle32(central + CENTRAL_COMPRESSED_SIZE),
                       GetLittle32(central + CENTRAL_UNCOMPRESSED_SIZE),
                       GetLittle32(central + CENTRAL_CRC));
}

bool ArchiveReader::VerifyEntry(int index) {
    EntryStream stream;
    DWORD error = 0;
    return OpenEntry(index, stream) && CopyEntry(stream, 0, &error) == EXTRACTED;
}

bool ArchiveReader::ExtractToMemory(int index, void* buffer, unsigned length) {
    const unsigned char* central = CentralHeader(index);
    EntryStream stream;
    if (!central || GetLittle32(central + CENTRAL_UNCOMPRESSED_SIZE) != length
        || !OpenEntry(index, stream))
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
