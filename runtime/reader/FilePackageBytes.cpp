/*
 * Serves a range of a file as package bytes: Open checks that the range lies within the file, and
 * ReadInside turns offsets in the range into file positions.
 */
#include "FilePackageBytes.h"

FilePackageBytes* FilePackageBytes::Open(const String& path, uint64_t offset, uint64_t size) {
    // Others may read it, none may write it: the bytes checked are the bytes installed.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, 0);
    if (file == INVALID_HANDLE_VALUE) return 0;
    LARGE_INTEGER fileSize;
    // The offset is tested first so that the subtraction cannot wrap. In a file of 1000 bytes,
    // offset 900 allows a size of 100, not 101.
    if (!::GetFileSizeEx(file, &fileSize) || offset > (uint64_t)fileSize.QuadPart
        || size > (uint64_t)fileSize.QuadPart - offset) {
        ::CloseHandle(file);
        return 0;
    }
    return new FilePackageBytes(file, offset, size);
}

bool FilePackageBytes::ReadInside(uint64_t offset, void* buffer, uint32_t length) {
    uint64_t at = m_offset + offset;
    OVERLAPPED position;
    memset(&position, 0, sizeof position);
    // The position goes with each call, split into 32-bit halves, so no read depends on where the
    // last one ended.
    position.Offset = (DWORD)at;
    position.OffsetHigh = (DWORD)(at >> 32);
    DWORD read = 0;
    return ::ReadFile(m_file, buffer, length, &read, &position) && read == length;
}
