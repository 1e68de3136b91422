/*
 * Handles paths as text with the slash as the only separator; the current folder is the one thing
 * asked of the system.
 */
#include "cli/Paths.h"

#include <limits.h>
#include <string.h>
#include <unistd.h>

String LocalPathFromStore(const String& path) {
    String local = path;
    // Each unit is replaced in place, so the length released below is that of the original path.
    WideChar* units = local.GetBuffer(local.Length());
    for (int i = 0; units && i < path.Length(); ++i)
        if (units[i] == '\\') units[i] = '/';
    local.ReleaseBuffer(path.Length());
    return local;
}

WideChar PathSeparator() { return '/'; }

bool IsAbsolutePath(const String& path) { return path[0] == '/'; }

String FolderOfPath(const String& path) {
    int last = path.ReverseFind('/');
    if (last < 0) return ".";
    // The root keeps its slash: "/etc" gives "/", while "a/b/c" gives "a/b".
    return last == 0 ? String("/") : path.Left(last);
}

String JoinPath(const String& folder, const String& relative) {
    if (folder.IsEmpty() || folder == ".") return relative;
    return folder[folder.Length() - 1] == '/' ? folder + relative : folder + "/" + relative;
}

String AbsolutePath(const String& path) {
    if (path.IsEmpty() || IsAbsolutePath(path)) return path;
    char folder[PATH_MAX];
    // A failure here or in the decoding returns the path as given, so the result can still be
    // relative.
    if (!::getcwd(folder, sizeof(folder))) return path;
    String text;
    if (!String::FromUtf8(folder, (int)strlen(folder), text)) return path;
    return JoinPath(text, path);
}
