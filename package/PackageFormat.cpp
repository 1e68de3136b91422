#include "PackageFormat.h"

#include <windows.h>
#include <string.h>

bool IsStoredEntryName(const char* name) {
    static const char* const stored[] = {
        ".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz",
    };
    const char* extension = strrchr(name, '.');
    if (!extension) return false;
    for (unsigned i = 0; i < sizeof(stored) / sizeof(stored[0]); ++i)
        if (lstrcmpiA(extension, stored[i]) == 0) return true;
    return false;
}
