#include "PackageFormat.h"

#include <string.h>

#include "framework/TextPlatform.h"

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
