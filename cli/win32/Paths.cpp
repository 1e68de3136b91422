/*
 * Accepts slashes and backslashes when reading paths, and adds a backslash when joining them.
 */
#include "cli/Paths.h"

#include <windows.h>

String LocalPathFromStore(const String& path) { return path; }

static bool IsSeparator(WideChar c) { return c == '\\' || c == '/'; }

WideChar PathSeparator() { return '\\'; }

bool IsAbsolutePath(const String& path) {
    return IsSeparator(path[0]) || (path.Length() >= 2 && path[1] == ':');
}

String FolderOfPath(const String& path) {
    int last = -1;
    for (int i = 0; i < path.Length(); ++i)
        if (IsSeparator(path[i])) last = i;
    if (last < 0) return ".";
    // A root keeps its separator: "C:\a" has it at index 2 and gives "C:\", while "C:\a\b" gives
    // "C:\a".
    return last == 0 || (last == 2 && path[1] == ':') ? path.Left(last + 1) : path.Left(last);
}

String JoinPath(const String& folder, const String& relative) {
    if (folder.IsEmpty() || folder == ".") return relative;
    return IsSeparator(folder[folder.Length() - 1]) ? folder + relative : folder + "\\" + relative;
}

String AbsolutePath(const String& path) {
    if (path.IsEmpty()) return path;
    WideChar full[MAX_PATH];
    DWORD length = ::GetFullPathNameW(path.c_str(), MAX_PATH, full, 0);
    // A result that does not fit is reported as the size needed, at least MAX_PATH, with no usable
    // text in the buffer; the path then comes back unchanged.
    return length > 0 && length < MAX_PATH ? String(full, (int)length) : path;
}
