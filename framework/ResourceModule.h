#pragma once
#include <windows.h>

// The module whose resources (dialog templates, icons, bitmaps, embedded data) a program
// uses: its own executable, unless a test points it elsewhere.
HMODULE GetResourceModule();
void SetResourceModule(HMODULE module);
