#pragma once
#include <windows.h>

#include "String.h"

// The full path of a module's file (0: the running executable), however long; empty
// when the system cannot give it.
String GetModulePath(HMODULE module);
