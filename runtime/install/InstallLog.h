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
    // A piece of a line, narrow (ASCII or UTF-8, written as it is) or wide, taken by
    // pointer: a line needs no copies of its pieces.
    class Piece {
    public:
        Piece() : m_narrow(0), m_wide(0) {}
        Piece(const char* text) : m_narrow(text), m_wide(0) {}
        Piece(const String& text) : m_narrow(0), m_wide(&text) {}
        void WriteTo(HANDLE file) const;
    private:
        const char* m_narrow;
        const String* m_wide;
    };
    // One overload per count of pieces, so that a call passes only those it has.
    void Line(Piece text);
    void Line(Piece text, Piece more);
    void Line(Piece text, Piece more, Piece end);
    void Line(Piece text, Piece more, Piece end, Piece last);

private:

    ScopedHandle m_file;
};
