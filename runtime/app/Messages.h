#pragma once
#include <windows.h>

#include "runtime/app/CommandLine.h"
#include "runtime/install/InstallLog.h"

// A message with one text in it (a printf format with one %s), unless the run is silent;
// the button pressed, IDYES for a silent run, which asks nobody.
int Say(bool silent, const char* format, const String& text, UINT type = MB_OK);
// The same with a whole text of its own.
int Say(bool silent, const String& text, UINT type = MB_OK);

// Opens the log the command line names, if it names one; false, after saying so, when it
// cannot be created.
bool OpenLog(InstallLog& log, const CommandLine& line);
