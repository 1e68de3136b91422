/*
 * Rebuilds the arguments from the process's wide command line, ignoring the narrow ones passed in,
 * and converts each to UTF-8.
 */
#include "cli/Arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "framework/String.h"

const char* const* Utf8Arguments(int, char**, int* count) {
    *count = 0;
    int wideCount = 0;
    WideChar** wide = ::CommandLineToArgvW(::GetCommandLineW(), &wideCount);
    if (!wide || wideCount < 1) return 0;
    char** arguments = new char*[wideCount];
    // Starts at 1 to leave out the program name.
    for (int i = 1; arguments && i < wideCount; ++i) {
        Utf8Text text(String(wide[i]));
        arguments[*count] = new char[text.Length() + 1];
        if (!arguments[*count]) break;
        // The bound includes the terminating NUL.
        for (int b = 0; b <= text.Length(); ++b) arguments[*count][b] = text.c_str()[b];
        ++*count;
    }
    ::LocalFree(wide);
    return arguments;
}
