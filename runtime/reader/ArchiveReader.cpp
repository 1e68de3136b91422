#include "ArchiveReader.h"

#include <string.h>

#include "framework/Scoped.h"
#include "unzip.h"

enum { EXTRACT_CHUNK_SIZE = 16384 };

ArchiveReader::ArchiveReader() : m_zip(0), m_entryCount(0), m_currentIndex(-1) {
    m_source.bytes = 0;
    m_source.length = 0;
    m_source.position = 0;
}

ArchiveReader::~ArchiveReader() { Close(); }

ArchiveReader* ArchiveReader::OpenFromMemory(const void* bytes, unsigned length) {
    if (!bytes) return 0;
    ArchiveReader* reader = new ArchiveReader;
    if (!reader) return 0;
    reader->m_source.bytes = (const unsigned char*)bytes;
    reader->m_source.length = length;
    zlib_filefunc_def functions;
    FillMemoryFileFunctions(&functions, &reader->m_source);
    reader->m_zip = unzOpen2("package", &functions);
    unz_global_info info;
    if (!reader->m_zip || unzGetGlobalInfo(reader->m_zip, &info) != UNZ_OK) {
        delete reader;
        return 0;
    }
    reader->m_entryCount = info.number_entry;
    return reader;
}

void ArchiveReader::Close() {
    if (m_zip) unzClose(m_zip);
    m_zip = 0;
    m_entryCount = 0;
    m_currentIndex = -1;
}

// Walks the directory forward from where it stands, or from the start when the wanted
// entry lies behind.
bool ArchiveReader::GoToEntry(int index) {
    if (!m_zip || index < 0 || (unsigned)index >= m_entryCount) return false;
    if (m_currentIndex < 0 || index < m_currentIndex) {
        m_currentIndex = -1;
        if (unzGoToFirstFile(m_zip) != UNZ_OK) return false;
        m_currentIndex = 0;
    }
    while (m_currentIndex < index) {
        if (unzGoToNextFile(m_zip) != UNZ_OK) {
            m_currentIndex = -1;
            return false;
        }
        ++m_currentIndex;
    }
    return true;
}

bool ArchiveReader::GetEntry(int index, ArchiveEntry& entry) {
    if (!GoToEntry(index)) return false;
    unz_file_info info;
    char name[ArchiveEntry::NAME_SIZE];
    if (unzGetCurrentFileInfo(m_zip, &info, name, sizeof(name) - 1, 0, 0, 0, 0) != UNZ_OK)
        return false;
    if (info.size_filename >= sizeof(name)) return false;  // would be cut: another name
    name[info.size_filename] = 0;

    ArchiveEntry result;
    result.index = index;
    memcpy(result.name, name, sizeof(name));
    result.attributes = EntryAttributes(info.version, info.external_fa);
    EntryTimesFromDos(info.dosDate, result);
    result.compressedSize = (int)info.compressed_size;
    result.uncompressedSize = (int)info.uncompressed_size;

    // The local header's extra field, opened raw so that no data is inflated. A local
    // header that cannot be read leaves the directory's times; extraction then fails.
    if (unzOpenCurrentFile2(m_zip, 0, 0, 1) == UNZ_OK) {
        int size = unzGetLocalExtrafield(m_zip, 0, 0);
        unsigned char* extra = size > 0 ? new unsigned char[size] : 0;
        if (extra && unzGetLocalExtrafield(m_zip, extra, (unsigned)size) == size)
            EntryTimesFromExtraField(extra, (unsigned)size, result);
        delete[] extra;
        unzCloseCurrentFile(m_zip);
    }
    entry = result;
    return true;
}

// Only stored and deflated entries: minizip would run inflate on an uninitialised
// stream for any other method.
bool ArchiveReader::IsReadableMethod() {
    unz_file_info info;
    if (unzGetCurrentFileInfo(m_zip, &info, 0, 0, 0, 0, 0, 0) != UNZ_OK) return false;
    return info.compression_method == 0 || info.compression_method == Z_DEFLATED;
}

bool ArchiveReader::VerifyEntry(int index) {
    DWORD error = 0;
    return GoToEntry(index) && CopyCurrentEntry(0, &error) == EXTRACTED;
}

bool ArchiveReader::ExtractToMemory(int index, void* buffer, unsigned length) {
    if (!GoToEntry(index) || !IsReadableMethod()) return false;
    unz_file_info info;
    if (unzGetCurrentFileInfo(m_zip, &info, 0, 0, 0, 0, 0, 0) != UNZ_OK) return false;
    if (info.uncompressed_size != length) return false;
    if (unzOpenCurrentFile(m_zip) != UNZ_OK) return false;

    unsigned done = 0;
    bool ok = true;
    while (done < length) {
        int read = unzReadCurrentFile(m_zip, (char*)buffer + done, length - done);
        if (read <= 0) { ok = false; break; }
        done += (unsigned)read;
    }
    // Closing checks the CRC once all the data has been read.
    if (unzCloseCurrentFile(m_zip) != UNZ_OK) ok = false;
    return ok;
}

bool ArchiveReader::ReadEntryStart(int index, void* buffer, unsigned& length) {
    if (!GoToEntry(index) || !IsReadableMethod()) return false;
    if (unzOpenCurrentFile(m_zip) != UNZ_OK) return false;
    unsigned done = 0;
    while (done < length) {
        int read = unzReadCurrentFile(m_zip, (char*)buffer + done, length - done);
        if (read <= 0) break;
        done += (unsigned)read;
    }
    unzCloseCurrentFile(m_zip);
    length = done;
    return true;
}

ArchiveReader::ExtractResult ArchiveReader::CopyCurrentEntry(HANDLE file, DWORD* error) {
    unz_file_info info;
    if (unzGetCurrentFileInfo(m_zip, &info, 0, 0, 0, 0, 0, 0) != UNZ_OK) return CORRUPT_DATA;
    if (!IsReadableMethod() || unzOpenCurrentFile(m_zip) != UNZ_OK) return CORRUPT_DATA;

    char* chunk = new char[EXTRACT_CHUNK_SIZE];
    if (!chunk) {
        unzCloseCurrentFile(m_zip);
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return WRITE_FAILED;
    }
    ExtractResult result = EXTRACTED;
    unsigned long written = 0;
    for (;;) {
        int read = unzReadCurrentFile(m_zip, chunk, EXTRACT_CHUNK_SIZE);
        if (read == 0) break;
        if (read < 0) { result = CORRUPT_DATA; break; }
        DWORD put = (DWORD)read;
        if (file && (!::WriteFile(file, chunk, (DWORD)read, &put, 0) || put != (DWORD)read)) {
            *error = ::GetLastError();
            if (!*error) *error = ERROR_DISK_FULL;  // a short write without a reason
            result = WRITE_FAILED;
            break;
        }
        written += put;
    }
    delete[] chunk;
    // The data is complete only at its recorded size and with a matching CRC; closing
    // checks the CRC once everything has been read.
    if (unzCloseCurrentFile(m_zip) != UNZ_OK && result == EXTRACTED) result = CORRUPT_DATA;
    if (result == EXTRACTED && written != info.uncompressed_size) result = CORRUPT_DATA;
    return result;
}

ArchiveReader::ExtractResult ArchiveReader::ExtractToFile(int index, const char* path,
                                                          DWORD* error) {
    DWORD ignored = 0;
    if (!error) error = &ignored;
    *error = 0;
    ArchiveEntry entry;
    if (!GetEntry(index, entry)) return NO_SUCH_ENTRY;
    if (strlen(path) >= MAX_PATH) return PATH_TOO_LONG;

    // Only the attributes a file can be created with; a directory bit from a damaged
    // entry would make the call fail for another reason than the file.
    DWORD attributes = entry.attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN
                                           | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    ScopedHandle file(::CreateFileA(path, GENERIC_WRITE, 0, 0, CREATE_ALWAYS,
                                    attributes ? attributes : FILE_ATTRIBUTE_NORMAL, 0));
    if (!file.IsSet()) {
        *error = ::GetLastError();
        return CANNOT_CREATE;
    }
    ExtractResult result = GoToEntry(index) ? CopyCurrentEntry(file, error) : NO_SUCH_ENTRY;
    if (result == EXTRACTED)
        ::SetFileTime(file, &entry.creationTime, &entry.accessTime, &entry.writeTime);
    file.Close();

    if (result != EXTRACTED) {
        // Not left looking installed; a read-only file must lose the attribute first.
        ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(path);
    }
    return result;
}
