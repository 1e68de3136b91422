#pragma once
#include "runtime/app/CommandLine.h"
#include "runtime/app/ExitCode.h"
#include "runtime/install/UninstallRecord.h"

// The uninstaller's run, from its record and command line to its exit code: the
// question, the running-program check, the removal, the completion message (none of
// them with /S), and the start of its own removal.
ExitCode RunUninstall(const UninstallRecord& record, const CommandLine& line);
