/*
 * Tells whether a path is a folder, and lists the names in a folder one level deep, files apart
 * from subfolders.
 */
#include "package/FolderListing.h"

#include <windows.h>

bool IsFolder(const String& path) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ListFolder(const String& path, StringList& files, StringList& folders) {
    files.Clear();
    folders.Clear();
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((path + "\\*").c_str(), &found);
    // No match at all counts as an empty folder; any other error, such as a path that does not
    // exist, is a failure.
    if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        String name(found.cFileName);
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.Add(name);
        else files.Add(name);
    } while (::FindNextFileW(search, &found));
    // The loop also ends on an error, which leaves the lists incomplete, so the last error is read
    // before FindClose can change it.
    bool whole = ::GetLastError() == ERROR_NO_MORE_FILES;
    ::FindClose(search);
    return whole;
}
