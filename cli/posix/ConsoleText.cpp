/*
 * Sends UTF-8 bytes through stdio, to terminals and redirected streams alike.
 */
#include "cli/ConsoleText.h"

#include <unistd.h>

void WriteConsoleText(FILE* stream, const String& text) {
    fputs(Utf8Text(text).c_str(), stream);
}

bool IsTerminal(FILE* stream) { return isatty(fileno(stream)) == 1; }
