#pragma once
#include <stdint.h>
#include <stdio.h>

// Where an archive's bytes go: written in order, with seeks back into what was written
// to complete a local header once its entry's data is known. Positions count from the
// archive's first byte.
class ArchiveSink {
public:
    // Writes all `length` bytes at the position, or fails.
    virtual bool Write(const void* bytes, uint32_t length) = 0;
    // Moves to a position within what was written.
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t Position() const = 0;
    // Reads `length` bytes of what was written from `position` on, leaving the position
    // where it was.
    virtual bool Read(uint64_t position, void* bytes, uint32_t length) = 0;
    // The highest position written: the archive's size.
    virtual uint64_t Length() const = 0;
    // A write refused because a fixed capacity would have been reached (rather than
    // because the system could not write).
    virtual bool Full() const { return false; }
    // A write or seek failed for the system's reasons: a full disk, a failing device.
    virtual bool Failed() const { return false; }

protected:
    ~ArchiveSink() {}
};

// An area of fixed capacity in memory; the archive stays shorter than the area.
class MemoryArchiveSink : public ArchiveSink {
public:
    MemoryArchiveSink() : m_bytes(0), m_capacity(0), m_position(0), m_length(0), m_full(false) {}
    ~MemoryArchiveSink();
    bool Allocate(uint32_t capacity);

    bool Write(const void* bytes, uint32_t length);
    bool Seek(uint64_t position);
    uint64_t Position() const { return m_position; }
    bool Read(uint64_t position, void* bytes, uint32_t length);
    uint64_t Length() const { return m_length; }
    bool Full() const { return m_full; }
    const unsigned char* Bytes() const { return m_bytes; }

private:
    MemoryArchiveSink(const MemoryArchiveSink&);
    MemoryArchiveSink& operator=(const MemoryArchiveSink&);

    unsigned char* m_bytes;
    uint32_t m_capacity;
    uint32_t m_position;
    uint32_t m_length;
    bool m_full;   // a write would have reached the capacity; every later one fails
};

// An open file, the archive starting at `base`: the installer file, the archive after the
// runtime image. The file stays the caller's.
class FileArchiveSink : public ArchiveSink {
public:
    FileArchiveSink(FILE* file, uint64_t base)
        : m_file(file), m_base(base), m_position(0), m_length(0), m_failed(false) {}

    // Starts at the base: the file's bytes there are the archive's from now on.
    bool Start();
    bool Write(const void* bytes, uint32_t length);
    bool Seek(uint64_t position);
    uint64_t Position() const { return m_position; }
    bool Read(uint64_t position, void* bytes, uint32_t length);
    uint64_t Length() const { return m_length; }
    bool Failed() const { return m_failed; }

private:
    FILE* m_file;
    uint64_t m_base;
    uint64_t m_position;
    uint64_t m_length;
    bool m_failed;   // a write or seek failed: the file no longer holds the archive
};
