/*
 * Keeps the heap block and its recorded size in step.
 */
#include "ByteBuffer.h"

#include <stdlib.h>
#include <string.h>

ByteBuffer::~ByteBuffer() { free(m_bytes); }

bool ByteBuffer::Resize(size_t size) {
    // Never asks for 0 bytes, for which realloc may free the block and return null.
    unsigned char* bytes = (unsigned char*)realloc(m_bytes, size ? size : 1);
    if (!bytes) return false;
    if (size > m_size) memset(bytes + m_size, 0, size - m_size);
    m_bytes = bytes;
    m_size = size;
    return true;
}

void ByteBuffer::Clear() {
    free(m_bytes);
    m_bytes = 0;
    m_size = 0;
}
