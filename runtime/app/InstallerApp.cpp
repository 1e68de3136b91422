#include "InstallerApp.h"

#include <windows.h>

#include "framework/MessageBox.h"
#include "framework/ResourceModule.h"
#include "runtime/app/CommandLine.h"
#include "runtime/app/InstallWizard.h"
#include "runtime/app/Uninstall.h"
#include "runtime/install/UninstallerImage.h"

InstallerApp theApp;

// One image, two programs: an installer carries its package, the uninstaller it wrote
// carries the record of that installation instead.
bool InstallerApp::InitInstance() {
    CommandLine line = ParseArguments(SkipProgramName(::GetCommandLineA()));
    UninstallRecord record;
    switch (ReadUninstallRecord(GetResourceModule(), record)) {
    case RECORD_READ:
        SetExitCode(RunUninstall(record, line));
        return false;
    case RECORD_DAMAGED:
        if (!line.silent)
            ShowMessage("This uninstaller is damaged: its record of the installation cannot "
                        "be read.", MB_OK);
        SetExitCode(EXIT_DAMAGED);
        return false;
    case NO_RECORD:
        break;
    }

    InstallWizard wizard;
    m_mainWindow = &wizard;
    wizard.DoModal();
    m_mainWindow = 0;
    return false;
}
