#pragma once
#include <stdint.h>

#include "framework/String.h"

// An input file read for the package, with what the installer gives back: its Windows
// attributes and its three times. The system part of the builder's reading; one form for
// Win32 and one for POSIX.
struct InputFileInfo {
    unsigned attributes;    // Windows attribute bits (read-only 0x01, hidden 0x02, ...)
    uint32_t modified;      // seconds since 1970, UTC
    uint32_t accessed;
    uint32_t created;
};

class InputFile {
public:
    InputFile();
    ~InputFile();

    // Opens an existing file for reading, letting others read it too, and fills `info`.
    // A folder does not open.
    bool Open(const String& path, InputFileInfo& info);
    bool IsOpen() const { return m_handle != kClosed; }
    // Reads up to `size` bytes; *read is 0 at the end of the file.
    bool Read(void* buffer, unsigned size, unsigned* read);
    // Reads exactly `size` bytes from `offset` on, leaving the file position alone, so that
    // several threads may read one open file at once. False when the file ends before.
    bool ReadAt(uint64_t offset, void* buffer, unsigned size);
    // The size of an open file, when the system can tell it.
    bool Size(uint64_t* size);
    void Close();

private:
    InputFile(const InputFile&);
    InputFile& operator=(const InputFile&);

    intptr_t m_handle;   // a HANDLE or a file descriptor; kClosed when none
    static const intptr_t kClosed;
};
