#pragma once
#include "framework/Application.h"

// The setup builder's application object.
class SetupBuilderApp : public Application {
public:
    virtual bool InitInstance();
};
