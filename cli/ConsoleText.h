#pragma once
#include <stdio.h>

#include "framework/String.h"

// Writes the text to the stream as the reader will see it: on a Windows console through
// the console's own wide output (the console shows UTF-8 bytes in its code page, so
// anything beyond ASCII would come out garbled); redirected, and on POSIX, as UTF-8.
void WriteConsoleText(FILE* stream, const String& text);

// Whether the stream goes to a terminal (on Windows, a console) that a person reads.
bool IsTerminal(FILE* stream);
