#pragma once
#include <windows.h>

#include "framework/Scoped.h"
#include "framework/String.h"
#include "runtime/reader/PackageBytes.h"

// `size` bytes of a file from `offset` on, read with ReadFile at explicit positions: the
// installer's own file, whose package lies after its image.
class FilePackageBytes : public PackageBytes {
public:
    // 0 when the file cannot be opened for reading, with others allowed to read it only, or
    // holds fewer bytes than asked for.
    static FilePackageBytes* Open(const String& path, uint64_t offset, uint64_t size);

protected:
    bool ReadInside(uint64_t offset, void* buffer, uint32_t length);

private:
    FilePackageBytes(HANDLE file, uint64_t offset, uint64_t size)
        : PackageBytes(size), m_file(file), m_offset(offset) {}

    ScopedHandle m_file;
    uint64_t m_offset;
};
