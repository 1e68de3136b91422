#include "Removal.h"

#include <windows.h>

#include "framework/Scoped.h"
#include "framework/StringList.h"

#include "runtime/install/Installation.h"
#include "runtime/system/ProcessFinder.h"
#include "runtime/install/UninstallRegistration.h"

namespace {

enum { REGISTRATION_WAIT_MS = 60000 };

const char* RemovalFailure(DWORD error) {
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "in use, not removed";
    case ERROR_ACCESS_DENIED: return "access denied, not removed";
    default: return "could not be removed";
    }
}

// Runs the registration program of the server's kind on it, by its full path as the
// installation did, and waits for it: its file is removed next, and the program must
// still find it. A file that is gone, or no longer a server, has nothing to undo.
bool Unregister(const String& server) {
    String program, command;
    if (!ServerCommand(server, "/u /s", program, command)) return true;
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!::CreateProcessW(program.c_str(), command.GetBuffer(0), 0, 0, FALSE, 0, 0, 0,
                          &startup, &process))
        return false;
    ScopedHandle thread(process.hThread), running(process.hProcess);
    DWORD exitCode = 1;
    if (::WaitForSingleObject(running, REGISTRATION_WAIT_MS) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(running, &exitCode);
    return exitCode == 0;
}

void Failed(const String& item, const char* reason, InstallReport& report, InstallLog& log) {
    report.Add(item, reason);
    log.Line("Failed: ", item, ": ", reason);
}

// A missing file counts as removed: the user may have deleted it first. A folder goes
// only when empty, and keeping it is no failure.
void Remove(char kind, const String& item, InstallReport& report, InstallLog& log) {
    if (kind == RECORD_MENU_FOLDER || kind == RECORD_FOLDER) {
        if (::RemoveDirectoryW(item.c_str())) log.Line("Removed folder: ", item);
        return;
    }
    ::SetFileAttributesW(item.c_str(), FILE_ATTRIBUTE_NORMAL);
    DWORD error = ::DeleteFileW(item.c_str()) ? 0 : ::GetLastError();
    if (error && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        Failed(item, RemovalFailure(error), report, log);
    else
        log.Line("Removed: ", item);
}

enum { REMOVAL_PASSES = 3 };

// The pass of RemoveInstallation that removes an item of this kind, or -1; the shipped
// tree's folders have a pass of their own.
int PassOf(char kind) {
    switch (kind) {
    case RECORD_SERVER: return 0;
    case RECORD_FILE: case RECORD_SHORTCUT: return 1;
    case RECORD_MENU_FOLDER: return 2;
    default: return -1;
    }
}

int Depth(const String& path) {
    int depth = 0;
    for (int i = 0; i < path.Length(); ++i) depth += path[i] == '\\';
    return depth;
}

// The shipped tree's folders, deepest first, so that a folder emptied of its folders can
// go too; one that still holds something (a file the user added) stays, with the folders
// above it.
void RemoveTreeFolders(const UninstallRecord& record, InstallReport& report, InstallLog& log) {
    StringList folders;
    int deepest = 0;
    char kind;
    String item;
    RecordReader reader(record);
    while (reader.Next(kind, item)) {
        if (kind != RECORD_FOLDER) continue;
        folders.Add(item);
        if (Depth(item) > deepest) deepest = Depth(item);
    }
    for (int depth = deepest; depth > 0; --depth)
        for (int i = 0; i < folders.Count(); ++i)
            if (Depth(folders[i]) == depth) Remove(RECORD_FOLDER, folders[i], report, log);
}

}  // namespace

bool IsRecordedProgramRunning(const UninstallRecord& record, ProcessFinder& finder) {
    RecordReader reader(record);
    char kind;
    String item;
    while (reader.Next(kind, item)) {
        if (kind != RECORD_FILE || !HasExtension(item, L".exe")) continue;
        DWORD id = 0;
        ScopedHandle process(finder.FindProcess(item.Mid(item.ReverseFind('\\') + 1), &id));
        if (process.IsSet()) return true;
    }
    return false;
}

void RemoveInstallation(const UninstallRecord& record, InstallReport& report, InstallLog& log) {
    // Three passes over the record: the servers, the files and shortcuts, then the
    // Start-menu folder, which may go once they have.
    for (int pass = 0; pass < REMOVAL_PASSES; ++pass) {
        char kind;
        String item;
        RecordReader reader(record);
        while (reader.Next(kind, item)) {
            if (PassOf(kind) != pass) continue;
            if (kind != RECORD_SERVER) Remove(kind, item, report, log);
            else if (Unregister(item)) log.Line("Unregistered server: ", item);
            else Failed(item, "its registration could not be undone", report, log);
        }
    }
    RemoveTreeFolders(record, report, log);

    // Under either root, as the installation could write it; the key goes only while it
    // names this installation's folder.
    String product = record.Find(RECORD_PRODUCT);
    String folder = record.Find(RECORD_DESTINATION);
    String key = UninstallKeyPath(product);
    if (UnregisterUninstaller(HKEY_LOCAL_MACHINE, product, folder)
        && UnregisterUninstaller(HKEY_CURRENT_USER, product, folder))
        log.Line("No uninstall key left: ", key);
    else
        Failed(key, "could not be removed", report, log);
}

bool HoldsOnly(const String& folder, const String& fileName) {
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    bool only = true;
    do {
        String name(found.cFileName);
        if (name != "." && name != ".." && !name.EqualsNoCase(fileName)) only = false;
    } while (only && ::FindNextFileW(search, &found));
    ::FindClose(search);
    return only;
}
