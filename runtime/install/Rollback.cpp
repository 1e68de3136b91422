#include "runtime/install/Rollback.h"

#include "framework/Scoped.h"
#include "runtime/install/InstallReport.h"

Rollback::~Rollback() {
    while (m_last) {
        Change* earlier = m_last->earlier;
        delete m_last;
        m_last = earlier;
    }
}

void Rollback::Push(Change* change, const String& path, bool folder) {
    change->earlier = m_last;
    change->path = path;
    change->folder = folder;
    m_last = change;
}

void Rollback::AddCreatedFolder(const String& path) {
    Change* change = new Change;
    if (change) Push(change, path, true);
}

DWORD Rollback::SetAside(const String& path, String& aside) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    // What creating a file there would give.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
    // A read-only file is replaced only where the system lets it be written over, as it
    // was before files were set aside.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        ScopedHandle probe(::CreateFileW(path.c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         0, OPEN_EXISTING, 0, 0));
        if (!probe.IsSet()) return ::GetLastError();
    }
    WideChar name[MAX_PATH];
    String folder = path.Left(path.ReverseFind('\\') + 1);
    if (!::GetTempFileNameW(folder.c_str(), L"~tw", 0, name)) return ::GetLastError();
    // A file in use cannot be renamed, as it could not be written.
    if (!::MoveFileExW(path.c_str(), name, MOVEFILE_REPLACE_EXISTING)) {
        DWORD error = ::GetLastError();
        ::DeleteFileW(name);
        return error;
    }
    aside = name;
    return 0;
}

// The record comes first, so that a change is never made without it.
DWORD Rollback::BeforeWrite(const String& path) {
    Change* change = new Change;
    if (!change) return ERROR_NOT_ENOUGH_MEMORY;
    DWORD error = SetAside(path, change->aside);
    if (error) delete change;
    else Push(change, path, false);
    return error;
}

bool Rollback::Undo(const Change& change) {
    if (change.folder) return ::RemoveDirectoryW(change.path.c_str()) != FALSE;
    // A file this run wrote read-only must lose the attribute before it can go.
    ::SetFileAttributesW(change.path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!::DeleteFileW(change.path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;
    return change.aside.IsEmpty() || ::MoveFileExW(change.aside.c_str(), change.path.c_str(), 0);
}

void Rollback::WriteFailed() {
    Change* change = m_last;
    if (!change) return;
    Undo(*change);
    m_last = change->earlier;
    delete change;
}

void Rollback::Commit() {
    while (m_last) {
        Change* change = m_last;
        if (!change->aside.IsEmpty()) {
            ::SetFileAttributesW(change->aside.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(change->aside.c_str());
        }
        m_last = change->earlier;
        delete change;
    }
}

void Rollback::RollBack(InstallReport& report) {
    InstallLog& log = report.Log();
    while (m_last) {
        Change* change = m_last;
        bool undone = Undo(*change);
        // A folder that holds what this run did not write (a log, the user's files) stays.
        if (change->folder)
            log.Line(undone ? "Removed: " : "Kept, it holds other files: ", change->path);
        else if (undone)
            log.Line(change->aside.IsEmpty() ? "Removed: " : "Restored: ", change->path);
        else if (change->aside.IsEmpty())
            report.Add(change->path, "could not be removed");
        else
            report.Add(change->path, "could not be put back; the earlier file is " +
                                         change->aside);
        m_last = change->earlier;
        delete change;
    }
    log.Line("Rolled back");
}
