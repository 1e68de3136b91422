#pragma once
#include "runtime/app/CommandLine.h"
#include "runtime/app/ExitCode.h"

// The installer's run, from its command line to its exit code. The checks come first and
// are the same for both drivers: the package, the Windows version; then the wizard, or
// with /S the running-program check, the destination and the installation straight away.
ExitCode RunSetup(const CommandLine& line);
