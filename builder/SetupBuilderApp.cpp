#include "SetupBuilderApp.h"

SetupBuilderApp theApp;

bool SetupBuilderApp::InitInstance() {
    return false;
}
