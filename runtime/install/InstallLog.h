#pragma once
#include <windows.h>

#include "framework/NonCopyable.h"
#include "framework/Scoped.h"

// The plain-text log of /LOG=: one line per step, ended by CR LF, written through at
// once so that the log shows how far a run got even when it is ended from outside.
// Closed, it takes every line and writes nothing.
class InstallLog : private NonCopyable {
public:

    // Creates (or replaces) the file; false when it cannot be created.
    bool Open(const char* path);
    bool IsOpen() const { return m_file.IsSet(); }

    // One line: the pieces joined as they are.
    void Line(const char* text, const char* more = 0, const char* end = 0,
              const char* last = 0);

private:
    void Write(const char* text);

    ScopedHandle m_file;
};
