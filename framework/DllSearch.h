#pragma once
#include <windows.h>

// Makes the process look for the DLLs it loads from now on in the system folder only, not
// in the program's own folder, where whatever was downloaded beside a program lies.
// Where the system cannot do that (before the update that brought
// SetDefaultDllDirectories), at least the current folder leaves the search. The system
// DLLs that Windows does not protect and that system components load later on their own
// (delay-loads, whose search does not always follow the restriction) are loaded here, by
// their full path in the system folder, so that every later load finds them loaded.
void RestrictDllSearchToSystemFolder();

// Initialises the common controls through a comctl32 loaded after the restriction, so
// that the program does not import it and the loader never searches the program's folder
// for it. The manifest's Common Controls 6 binding decides which comctl32 that is.
void InitCommonControlsFromSystem();
