#pragma once
#include "framework/String.h"

// The command line that runs the system's registration program on a COM server, silent,
// registering or (with "/u") unregistering it. The program is named by its full path in
// the system folder: a bare name would be looked for in the current program's folder
// first, where a planted Regsvr32.exe beside a downloaded installer would run instead.
// Empty when the system folder cannot be determined.
String Regsvr32Command(const char* options, const char* serverPath);
