#pragma once
#include <windows.h>

#include "framework/NonCopyable.h"
#include "framework/String.h"

class InstallReport;

// What one installation changed in the file system, so that a run that stops can leave
// everything as it found it: the files and folders it created, and the files it replaced.
// A file to be replaced is moved aside to a unique name in its own folder, which keeps its
// bytes, times and attributes and copies nothing; it is removed when the run commits and
// put back when the run rolls back. Both drivers of an installation use the same journal.
class Rollback : private NonCopyable {
public:
    Rollback() : m_last(0) {}
    ~Rollback();

    // Folders the installation made: removed by a rollback when they are empty again.
    void AddCreatedFolder(const String& path);

    // Before a file is written at `path`: 0 when the write may go ahead (the file is new, or
    // the one there is now aside), or the system's error code when the file there cannot
    // be set aside (it is in use, a folder stands there, it cannot be written). The write
    // is then left undone and the file there stays as it is.
    DWORD BeforeWrite(const String& path);
    // The write that BeforeWrite allowed last failed (and left no file): the file that
    // was there comes back at once.
    void WriteFailed();

    // The run is complete: the files kept aside are removed.
    void Commit();
    // The run stopped: files it wrote are removed, the files it replaced put back, the
    // folders it made removed when empty, newest first; the log says each, and what could
    // not be undone goes into the report.
    void RollBack(InstallReport& report);

private:
    struct Change {
        Change* earlier;
        String path;
        String aside;   // where the replaced file waits; empty for a file or folder made
        bool folder;
    };
    void Push(Change* change, const String& path, bool folder);
    // Moves the file at `path`, if there is one, to a unique name beside it, given in
    // `aside`; 0, or the system's error code when it stays where it is.
    static DWORD SetAside(const String& path, String& aside);
    // Undoes one change; false when it could not be undone.
    static bool Undo(const Change& change);

    Change* m_last;
};
