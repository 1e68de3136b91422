#pragma once
#include <stddef.h>

// A growable block of bytes on the C heap, for images and archives assembled in memory.
class ByteBuffer {
public:
    ByteBuffer() : m_bytes(0), m_size(0) {}
    ~ByteBuffer();

    unsigned char* Data() { return m_bytes; }
    const unsigned char* Data() const { return m_bytes; }
    size_t Size() const { return m_size; }

    // New bytes are zero. False, leaving the buffer as it was, when memory is short.
    bool Resize(size_t size);
    void Clear();

private:
    ByteBuffer(const ByteBuffer&);
    ByteBuffer& operator=(const ByteBuffer&);

    unsigned char* m_bytes;
    size_t m_size;
};
