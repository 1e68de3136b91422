#include "MakeSurePathExists.h"

#include <windows.h>
#include <io.h>
#include <string.h>

#include "framework/String.h"

// Index of the first backslash at or after `from`, or -1. The walk starts at the path's
// beginning so that it stays in step with double-byte characters: a trail byte equal to
// "\" is part of its character, not a separator.
static int FindBackslash(const char* path, int from) {
    for (int i = 0; path[i]; ++i) {
        if (::IsDBCSLeadByte((BYTE)path[i]) && path[i + 1]) { ++i; continue; }
        if (path[i] == '\\' && i >= from) return i;
    }
    return -1;
}

static int FindLastBackslash(const char* path) {
    int last = -1;
    for (int i = FindBackslash(path, 0); i >= 0; i = FindBackslash(path, i + 1)) last = i;
    return last;
}

bool MakeSurePathExists(const char* path, bool isFilePath) {
    const int length = (int)strlen(path);

    // Each prefix that ends just before a backslash at index 1 or later, outermost first;
    // failures (the folder exists, a drive or share name) are harmless.
    int split = 0;
    while (split + 1 < length) {
        int next = FindBackslash(path, split + 1);
        if (next < 0) break;
        split = next;
        ::CreateDirectoryA(String(path, split).c_str(), 0);
    }

    String wanted;
    if (!isFilePath) {
        ::CreateDirectoryA(path, 0);
        wanted = path;
    } else {
        int last = FindLastBackslash(path);
        if (last > 0) wanted.Assign(path, last);
    }
    return !wanted.IsEmpty() && _access(wanted.c_str(), 0) == 0;
}
