#pragma once
#include "runtime/install/InstallLog.h"
#include "runtime/install/InstallReport.h"
#include "runtime/install/UninstallRecord.h"

class ProcessFinder;

// True when a program the installation wrote (a recorded ".exe") is running, whatever
// folder it was started from, as the installer's own check counts it.
bool IsRecordedProgramRunning(const UninstallRecord& record, ProcessFinder& finder);

// Undoes what the record lists, in an order that keeps each step possible: servers are
// unregistered while their files exist (waiting for the registration program), then the
// shortcuts, the files, the shipped tree's folders (deepest first) and the Start-menu
// folder go, each folder only when empty, then the uninstall key. A file the user added is not in the record and stays. What could not be undone
// goes into the report; every step goes into the log. The destination folder, which
// still holds the running uninstaller, is left to the self-removal.
void RemoveInstallation(const UninstallRecord& record, InstallReport& report, InstallLog& log);

// True when the folder holds nothing but the named file (or nothing at all).
bool HoldsOnly(const String& folder, const String& fileName);
