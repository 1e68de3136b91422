#pragma once
#include <stdint.h>
#include <string.h>

// Where a package's bytes lie: a block in memory (the resource of a small package) or a
// stretch of a file (a large package after the installer's image). Read gives exactly the
// bytes asked for, from inside the package, or fails; nothing is mapped or held whole.
class PackageBytes {
public:
    explicit PackageBytes(uint64_t size) : m_size(size) {}
    virtual ~PackageBytes() {}

    uint64_t Size() const { return m_size; }
    bool Read(uint64_t offset, void* buffer, uint32_t length) {
        if (offset > m_size || length > m_size - offset) return false;
        return ReadInside(offset, buffer, length);
    }

protected:
    virtual bool ReadInside(uint64_t offset, void* buffer, uint32_t length) = 0;

private:
    uint64_t m_size;
};

// A block that outlives the reader (an executable's resource, a test's buffer).
class MemoryPackageBytes : public PackageBytes {
public:
    MemoryPackageBytes(const void* bytes, uint32_t size)
        : PackageBytes(bytes ? size : 0), m_bytes((const unsigned char*)bytes) {}

protected:
    bool ReadInside(uint64_t offset, void* buffer, uint32_t length) {
        memcpy(buffer, m_bytes + offset, length);
        return true;
    }

private:
    const unsigned char* m_bytes;
};
