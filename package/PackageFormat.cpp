#include "PackageFormat.h"

bool IsStoredEntryName(const String& name) {
    static const char* const stored[] = {
        ".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz",
    };
    int dot = name.ReverseFind('.');
    if (dot < 0) return false;
    String extension = name.Mid(dot);
    for (unsigned i = 0; i < sizeof(stored) / sizeof(stored[0]); ++i)
        if (extension.EqualsNoCase(stored[i])) return true;
    return false;
}
