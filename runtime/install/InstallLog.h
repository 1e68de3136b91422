#pragma once
#include <windows.h>

#include "framework/NonCopyable.h"
#include "framework/Scoped.h"
#include "framework/String.h"

// The plain-text log of /LOG=, in UTF-8: one line per step, ended by CR LF, written through at
// once so that the log shows how far a run got even when it is ended from outside.
// Closed, it takes every line and writes nothing.
class InstallLog : private NonCopyable {
public:

    // Creates (or replaces) the file; false when it cannot be created.
    bool Open(const String& path);
    bool IsOpen() const { return m_file.IsSet(); }

    // One line: the pieces joined as they are.
    void Line(const String& text, const String& more = String(), const String& end = String(),
              const String& last = String());

private:
    void Write(const String& text);

    ScopedHandle m_file;
};
