#include <windows.h>

#include "package/FileNameRule.h"

namespace {

bool IsSystemLeadByte(unsigned char byte) { return ::IsDBCSLeadByte(byte) != FALSE; }

// Windows compares file names by upper-casing each UTF-16 character; the key is that
// upper case in UTF-8, which keeps every character apart and holds no NUL.
String FileSystemKey(const char* name) {
    WCHAR wide[MAX_PATH];
    int length = ::MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH);
    if (length <= 0) return String(name);
    ::CharUpperBuffW(wide, (DWORD)(length - 1));
    String key;
    char* buffer = key.GetBuffer(length * 3);
    if (!buffer) return String(name);
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, buffer, length * 3 + 1, 0, 0);
    key.ReleaseBuffer(bytes > 0 ? bytes - 1 : 0);
    return key;
}

const NameCodePage kSystemCodePage = {IsSystemLeadByte, FileSystemKey};

}  // namespace

const NameCodePage& SystemCodePage() { return kSystemCodePage; }
