#include "InstallerApp.h"

#include <windows.h>

#include "framework/ResourceModule.h"
#include "runtime/app/CommandLine.h"
#include "runtime/app/Messages.h"
#include "runtime/app/Setup.h"
#include "runtime/app/Uninstall.h"
#include "runtime/install/UninstallerImage.h"

InstallerApp theApp;

// One image, two programs: an installer carries its package, the uninstaller it wrote
// carries the record of that installation instead. Either run ends the program with its
// exit code.
bool InstallerApp::InitInstance() {
    CommandLine line = ParseArguments(SkipProgramName(::GetCommandLineW()));
    UninstallRecord record;
    switch (ReadUninstallRecord(GetResourceModule(), record)) {
    case RECORD_READ:
        SetExitCode(RunUninstall(record, line));
        break;
    case RECORD_DAMAGED:
        Say(line.silent, "This uninstaller is damaged: its record of the installation "
                               "cannot be read.");
        SetExitCode(EXIT_DAMAGED);
        break;
    case NO_RECORD:
        SetExitCode(RunSetup(line));
        break;
    }
    return false;
}
