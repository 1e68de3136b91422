/*
 * Hands each read of the store to the Windows profile functions, which write into a String's own
 * buffer of the caller's size. Missing keys give the caller's default, and section names arrive as
 * one block of NUL-ended names that is split here.
 */
#include "builder/ProfileReader.h"

#include <windows.h>

String ReadProfileString(const String& path, const String& section, const String& key,
                         const String& defaultText, int size) {
    String value;
    WideChar* buffer = value.GetBuffer(size);
    if (!buffer) return value;
    DWORD copied = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultText.c_str(),
                                              buffer, size, path.c_str());
    value.ReleaseBuffer((int)copied);
    return value;
}

int ReadProfileInt(const String& path, const String& section, const String& key,
                   int defaultValue) {
    return (int)::GetPrivateProfileIntW(section.c_str(), key.c_str(), defaultValue, path.c_str());
}

void ReadProfileSectionNames(const String& path, int size, StringList& names) {
    names.Clear();
    String list;
    WideChar* buffer = list.GetBuffer(size);
    if (!buffer) return;
    buffer[0] = buffer[1] = 0;
    DWORD length = ::GetPrivateProfileSectionNamesW(buffer, size, path.c_str());
    // The list ends with an empty name; a list cut at the buffer's end ends there too.
    buffer[length < (DWORD)size ? length : size - 1] = 0;
    // Each step skips a name and its NUL: a block holding A, Demo and an empty name yields A and
    // Demo, then stops.
    for (const WideChar* name = buffer; *name; name += lstrlenW(name) + 1) names.Add(name);
}
