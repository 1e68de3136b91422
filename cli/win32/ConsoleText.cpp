#include "cli/ConsoleText.h"

#include <windows.h>
#include <io.h>

void WriteConsoleText(FILE* stream, const String& text) {
    HANDLE handle = (HANDLE)_get_osfhandle(_fileno(stream));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
        fflush(stream);
        DWORD written = 0;
        ::WriteConsoleW(handle, text.c_str(), (DWORD)text.Length(), &written, 0);
        return;
    }
    fputs(Utf8Text(text).c_str(), stream);
}
