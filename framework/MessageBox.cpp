#include "MessageBox.h"

#include <string.h>

static MessageSink s_sink = 0;

void SetMessageSink(MessageSink sink) { s_sink = sink; }

void GetModuleTitle(char* title, int size) {
    char path[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(0, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) path[0] = 0;
    const char* name = path;
    for (const char* p = path; *p; p = ::CharNextA(p))
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    lstrcpynA(title, name, size);
    char* dot = strrchr(title, '.');
    if (dot && dot != title) *dot = 0;
}

int ShowMessage(const char* text, UINT type) {
    if ((type & MB_ICONMASK) == 0) type |= MB_ICONEXCLAMATION;
    char title[MAX_PATH];
    GetModuleTitle(title, MAX_PATH);
    if (s_sink) return s_sink(text, title, type);
    // Owned by the active window of this thread, so that the box is modal to it.
    return ::MessageBoxA(::GetActiveWindow(), text, title, type);
}
