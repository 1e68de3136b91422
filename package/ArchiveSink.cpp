/*
 * Keeps an archive in a malloc'd area or in a caller's file from a base offset on, tracking the
 * current position and the highest one written. Allocate or Start must succeed before the first
 * write. A failed write makes every later one fail too.
 */
#include "ArchiveSink.h"

#include <stdlib.h>
#include <string.h>

#include "OutputFolder.h"

MemoryArchiveSink::~MemoryArchiveSink() { free(m_bytes); }

bool MemoryArchiveSink::Allocate(uint32_t capacity) {
    if (!capacity) return false;
    m_bytes = (unsigned char*)malloc(capacity);
    m_capacity = m_bytes ? capacity : 0;
    return m_bytes != 0;
}

bool MemoryArchiveSink::Write(const void* bytes, uint32_t length) {
    // The archive stays shorter than the area: a write that would fill it fails whole.
    if (m_full || length > m_capacity - 1 - m_position) {
        // With capacity 100 and position 90, 9 bytes fit and 10 are refused.
        m_full = true;
        return false;
    }
    memcpy(m_bytes + m_position, bytes, length);
    m_position += length;
    // Rewriting earlier bytes after a Seek leaves the length as it was.
    if (m_position > m_length) m_length = m_position;
    return true;
}

bool MemoryArchiveSink::Seek(uint64_t position) {
    if (position > m_length) return false;
    m_position = (uint32_t)position;
    return true;
}

bool MemoryArchiveSink::Read(uint64_t position, void* bytes, uint32_t length) {
    // Subtracting, rather than adding position and length, cannot overflow.
    if (position > m_length || length > m_length - position) return false;
    memcpy(bytes, m_bytes + position, length);
    return true;
}

bool FileArchiveSink::Start() {
    m_failed = !SeekOutputFile(m_file, m_base);
    return !m_failed;
}

bool FileArchiveSink::Write(const void* bytes, uint32_t length) {
    if (m_failed || fwrite(bytes, 1, length, m_file) != length) {
        m_failed = true;
        return false;
    }
    m_position += length;
    if (m_position > m_length) m_length = m_position;
    return true;
}

bool FileArchiveSink::Seek(uint64_t position) {
    // Unlike in memory, a position past the end also ends all further writing.
    if (m_failed || position > m_length || !SeekOutputFile(m_file, m_base + position)) {
        m_failed = true;
        return false;
    }
    m_position = position;
    return true;
}

bool FileArchiveSink::Read(uint64_t position, void* bytes, uint32_t length) {
    if (m_failed || position > m_length || length > m_length - position) return false;
    // stdio wants a seek between writing and reading, and another before writing again.
    bool read = SeekOutputFile(m_file, m_base + position)
             && fread(bytes, 1, length, m_file) == length;
    // A failed read alone is not lasting, but without this return the next write would land in the
    // wrong place.
    if (!SeekOutputFile(m_file, m_base + m_position)) m_failed = true;
    return read && !m_failed;
}
