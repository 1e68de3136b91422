#pragma once
#include "framework/String.h"

// The file-system path of one of the current user's special folders (a CSIDL value:
// 0 desktop, 2 Start-menu programs, 7 Startup); empty when it has none.
String GetSpecialFolderPath(int csidl);

enum ShortcutResult {
    SHORTCUT_MADE,
    SHORTCUT_NO_FOLDER,      // the special folder has no file-system path
    SHORTCUT_FOLDER_FAILED,  // the link's own folder below Programs could not be made
    SHORTCUT_FAILED,         // the shell link could not be made or saved
};

// Saves a shell link "<special folder>\<linkName>.lnk" to `target` with its working
// folder and description; the folder is the all-users one of the same kind for an
// installer elevated on Vista or later (ShortcutFolderFor). A link name may hold a folder
// part below the Programs folder, which is created. The link's path goes to `madeAt` when
// it was made. Shows nothing; the caller has initialised COM on the thread.
ShortcutResult CreateShortcut(const String& target, const String& linkName,
                              const String& workingFolder, const String& description, int csidl,
                              String* madeAt = 0);
