#pragma once
#include "framework/String.h"


// A running program cannot delete its own file. So the uninstaller starts a copy of
// itself from the temporary folder, and ends; the copy waits for it to end, deletes it
// and its folder when nothing else is left there, and ends too. The copy's own file is
// opened for deletion when its last handle closes, a handle the copy inherits, so it
// goes when the copy ends. Nothing is left behind, and no option on the command line
// tells the copy what to do: a mutex named after the copy's file, held by the
// uninstaller and inherited by the copy, does.

// Starts the copy that removes `uninstaller` (the running program's file) and then its
// folder `folder` when empty. False when the copy could not be started; both are then
// marked for removal when Windows starts next, where the system allows it.
bool StartSelfRemoval(const String& uninstaller, const String& folder);

// When the running program is such a copy: waits until the uninstaller has ended,
// removes it and the folder, and returns true. False for any other start.
bool RunSelfRemoval(const String& uninstaller, const String& folder);
