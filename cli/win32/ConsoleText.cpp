/*
 * Tells a console by whether its mode can be read, and that test chooses between wide console
 * output and UTF-8 bytes.
 */
#include "cli/ConsoleText.h"

#include <windows.h>
#include <io.h>

static HANDLE ConsoleOf(FILE* stream) {
    HANDLE handle = (HANDLE)_get_osfhandle(_fileno(stream));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : 0;
}

bool IsTerminal(FILE* stream) { return ConsoleOf(stream) != 0; }

void WriteConsoleText(FILE* stream, const String& text) {
    HANDLE handle = ConsoleOf(stream);
    if (handle) {
        // WriteConsoleW bypasses the stdio buffer, so earlier buffered text must go out first to
        // keep its order.
        fflush(stream);
        DWORD written = 0;
        ::WriteConsoleW(handle, text.c_str(), (DWORD)text.Length(), &written, 0);
        return;
    }
    fputs(Utf8Text(text).c_str(), stream);
}
