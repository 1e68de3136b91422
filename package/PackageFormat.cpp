/*
 * Tells from an entry's name alone whether it is a folder and whether its data is stored.
 */
#include "PackageFormat.h"

bool IsFolderEntryName(const String& name) {
    return name.Length() > 0 && name[name.Length() - 1] == '/';
}

bool IsStoredEntryName(const String& name) {
    if (IsFolderEntryName(name)) return true;
    static const char* const stored[] = {
        ".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz",
    };
    int dot = name.ReverseFind('.');
    if (dot < 0) return false;
    // The dot stays in the extension: "a.tar.GZ" gives ".GZ", which matches ".gz".
    String extension = name.Mid(dot);
    for (unsigned i = 0; i < sizeof(stored) / sizeof(stored[0]); ++i)
        if (extension.EqualsNoCase(stored[i])) return true;
    return false;
}
