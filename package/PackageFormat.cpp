#include "PackageFormat.h"

#include <string.h>

#include "framework/TextPlatform.h"

const char* EntryNameFromPath(const char* path) {
    // Single bytes on purpose: the entry name ends up in the installer exactly as the
    // builder cut it, whatever the code page of the machine that reads it.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    return name;
}

bool IsStoredEntryName(const char* name) {
    static const char* const stored[] = {
        ".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz",
    };
    const char* extension = strrchr(name, '.');
    if (!extension) return false;
    for (unsigned i = 0; i < sizeof(stored) / sizeof(stored[0]); ++i)
        if (CompareTextNoCase(extension, stored[i]) == 0) return true;
    return false;
}
