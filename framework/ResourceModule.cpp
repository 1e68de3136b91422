/*
 * Returns the module set last, or the running executable while that is null.
 */
#include "ResourceModule.h"

static HMODULE s_module = 0;

HMODULE GetResourceModule() { return s_module ? s_module : ::GetModuleHandleW(0); }

void SetResourceModule(HMODULE module) { s_module = module; }
