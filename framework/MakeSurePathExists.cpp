#include "MakeSurePathExists.h"

#include <windows.h>

// A folder or a file of that name, as the old access() test took it.
static bool FolderExists(const String& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MakeSurePathExists(const String& path, bool isFilePath) {
    // Each prefix that ends just before a backslash at index 1 or later, outermost first;
    // failures (the folder exists, a drive or share name) are harmless.
    int last = -1;
    for (int i = 1; i < path.Length(); ++i) {
        if (path[i] != '\\') continue;
        last = i;
        ::CreateDirectoryW(path.Left(i).c_str(), 0);
    }
    String wanted;
    if (!isFilePath) {
        ::CreateDirectoryW(path.c_str(), 0);
        wanted = path;
    } else if (last > 0) {
        wanted = path.Left(last);
    }
    return !wanted.IsEmpty() && FolderExists(wanted);
}
