#include "SetupBuilderApp.h"

#include "CreateSetupDialog.h"

SetupBuilderApp theApp;

bool SetupBuilderApp::InitInstance() {
    // The dialog is the whole program: when it closes, the program ends.
    CreateSetupDialog dialog;
    m_mainWindow = &dialog;
    dialog.DoModal();
    m_mainWindow = 0;
    return false;
}
