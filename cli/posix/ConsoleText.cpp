#include "cli/ConsoleText.h"

void WriteConsoleText(FILE* stream, const String& text) {
    fputs(Utf8Text(text).c_str(), stream);
}
