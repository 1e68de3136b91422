#include "InstallerApp.h"

#include "runtime/app/InstallWizard.h"

InstallerApp theApp;

// The wizard is the program: whatever ended it (Finish, Cancel, a refusal), the program
// ends with it.
bool InstallerApp::InitInstance() {
    InstallWizard wizard;
    m_mainWindow = &wizard;
    wizard.DoModal();
    m_mainWindow = 0;
    return false;
}
