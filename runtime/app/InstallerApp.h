#pragma once
#include "framework/Application.h"

// The installer's application object.
class InstallerApp : public Application {
public:
    virtual bool InitInstance();
};
