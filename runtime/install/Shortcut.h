#pragma once
#include "framework/String.h"

// The file-system path of one of the current user's special folders (a CSIDL value:
// 0 desktop, 2 Start-menu programs, 7 Startup); empty when it has none.
String GetSpecialFolderPath(int csidl);

// Saves a shell link "<special folder>\<linkName>.lnk" to `target` with its working
// folder and description; the folder is the all-users one of the same kind for an
// installer elevated on Vista or later (ShortcutFolderFor). A link name may hold a folder
// part below the Programs folder, which is created; when that fails the user is told and
// no link is made. Other failures are silent. The caller has initialised COM on the thread.
void CreateShortcut(const char* target, const char* linkName, const char* workingFolder,
                    const char* description, int csidl);
