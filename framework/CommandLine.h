#pragma once
#include "String.h"

// Starts a command line as WinExec does, which has no wide form: not waited for, the
// window shown as `showCommand` says. Returns WinExec's results: above 31 when started,
// ERROR_FILE_NOT_FOUND otherwise.
int StartCommandLine(const String& command, int showCommand);
