#include "InstallerApp.h"

InstallerApp theApp;

bool InstallerApp::InitInstance() {
    return false;
}
