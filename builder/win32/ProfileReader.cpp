#include "builder/ProfileReader.h"

#include <windows.h>
#include <string.h>

String ReadProfileString(const String& path, const char* section, const char* key,
                         const char* defaultText, int size) {
    String value;
    char* buffer = value.GetBuffer(size);
    if (!buffer) return value;
    DWORD copied = ::GetPrivateProfileStringA(section, key, defaultText, buffer, size, path.c_str());
    value.ReleaseBuffer((int)copied);
    return value;
}

int ReadProfileInt(const String& path, const char* section, const char* key, int defaultValue) {
    return (int)::GetPrivateProfileIntA(section, key, defaultValue, path.c_str());
}

void ReadProfileSectionNames(const String& path, int size, StringList& names) {
    names.Clear();
    String list;
    char* buffer = list.GetBuffer(size);
    if (!buffer) return;
    buffer[0] = buffer[1] = 0;
    DWORD length = ::GetPrivateProfileSectionNamesA(buffer, size, path.c_str());
    // The list ends with an empty name; a list cut at the buffer's end ends there too.
    buffer[length < (DWORD)size ? length : size - 1] = 0;
    for (const char* name = buffer; *name; name += strlen(name) + 1) names.Add(name);
}
