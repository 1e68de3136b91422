#pragma once
#include "framework/String.h"

// What the user chose for one installation: the folder (absolute, ending in a backslash)
// and the three shortcut tasks. A plain value: the wizard's pages fill it, the
// installation reads it.
struct Choices {
    Choices()
        : desktopShortcut(false), startMenuShortcut(false), startupShortcut(false),
          createdFolders(0) {}

    String destination;
    bool desktopShortcut;    // the main program on the desktop
    bool startMenuShortcut;  // every shipped program in the product's Start-menu folder
    bool startupShortcut;    // the main program in the Startup folder
    // How many folders of the destination, from the destination itself outwards, its
    // preparation made; a rollback removes them again when they are empty.
    unsigned createdFolders;
};
