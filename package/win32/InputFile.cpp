/*
 * Reads a file through one Win32 handle that the object owns, either onward with Read or at a
 * given offset with ReadAt. Open must succeed before the other calls and also reports the file's
 * attributes and Unix times. Close puts kClosed back, so opening again or destroying the object
 * closes a handle only once.
 */
#include "package/InputFile.h"

#include <windows.h>
#include <string.h>

#include "package/BinaryFields.h"

const intptr_t InputFile::kClosed = (intptr_t)INVALID_HANDLE_VALUE;

static uint32_t UnixTime(const FILETIME& time) {
    // The high half is widened before the shift; in 32 bits it would be lost.
    return UnixTimeFromFileTimeTicks(((uint64_t)time.dwHighDateTime << 32) | time.dwLowDateTime);
}

InputFile::InputFile() : m_handle(kClosed) {}
InputFile::~InputFile() { Close(); }

bool InputFile::Open(const String& path, InputFileInfo& info) {
    Close();
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    m_handle = (intptr_t)file;
    FILETIME created, accessed, modified;
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A folder is refused even if it could be opened. info is written only after these checks, so
    // a failed Open leaves it as it was.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)
        || !::GetFileTime(file, &created, &accessed, &modified)) {
        Close();
        return false;
    }
    info.attributes = attributes;
    info.modified = UnixTime(modified);
    info.accessed = UnixTime(accessed);
    info.created = UnixTime(created);
    return true;
}

bool InputFile::Read(void* buffer, unsigned size, unsigned* read) {
    // At the end of the file ReadFile succeeds with no bytes, so the caller sees true and a count
    // of 0 there. On failure the caller's count is not written.
    DWORD got = 0;
    if (!::ReadFile((HANDLE)m_handle, buffer, size, &got, 0)) return false;
    *read = got;
    return true;
}

bool InputFile::ReadAt(uint64_t offset, void* buffer, unsigned size) {
    unsigned char* next = (unsigned char*)buffer;
    while (size > 0) {
        // With an offset of its own, a read on a synchronous handle starts there.
        OVERLAPPED at;
        memset(&at, 0, sizeof(at));
        at.Offset = (DWORD)offset;
        at.OffsetHigh = (DWORD)(offset >> 32);
        DWORD got = 0;
        // All or nothing: reaching the end of the file before size bytes is a failure, though the
        // buffer may be partly filled. These reads also move the handle's position, from which a
        // later Read goes on.
        if (!::ReadFile((HANDLE)m_handle, next, size, &got, &at) || got == 0) return false;
        next += got;
        offset += got;
        size -= got;
    }
    return true;
}

bool InputFile::Size(uint64_t* size) {
    DWORD high = 0, low = ::GetFileSize((HANDLE)m_handle, &high);
    // 0xFFFFFFFF is also the true low half of some sizes, such as 4,294,967,295 bytes, so only the
    // last error tells a failure.
    if (low == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) return false;
    *size = (uint64_t)high << 32 | low;
    return true;
}

void InputFile::Close() {
    if (m_handle != kClosed) ::CloseHandle((HANDLE)m_handle);
    m_handle = kClosed;
}
