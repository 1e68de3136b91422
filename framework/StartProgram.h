#pragma once
#include "String.h"

// Starts a program by its full path with the given command line (which, by custom,
// begins with the program's name), without waiting for it. The path is never searched
// for: a bare name would be looked for in the program's own folder first. False when the
// program could not be started.
bool StartProgram(const String& programPath, const String& commandLine, int showCommand);
