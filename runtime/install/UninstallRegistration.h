#pragma once
#include <windows.h>

#include "framework/String.h"

// The product's entry in Add/Remove Programs, as its key below
// Software\Microsoft\Windows\CurrentVersion\Uninstall holds it.
struct UninstallEntry {
    UninstallEntry() : estimatedSizeKb(0) {}

    String productName;      // the key's name and DisplayName
    String uninstaller;      // full path of Uninstall.exe
    String installLocation;  // the destination, without a trailing backslash
    String displayIcon;      // the main program's path; empty when none is shipped
    String displayVersion;   // from the main program's version resource; may be empty
    DWORD estimatedSizeKb;
};

// The key's path below its root.
String UninstallKeyPath(const String& productName);

// Writes the key afresh (values of an earlier installation go) below HKEY_LOCAL_MACHINE,
// or below HKEY_CURRENT_USER where the machine's key cannot be written (a user without
// administrator rights), as Windows lists both. Returns the root written, or 0.
HKEY RegisterUninstaller(const UninstallEntry& entry);

// Removes the product's key below the root, but only while its InstallLocation is this
// folder: after a later installation elsewhere the key is that installation's. True when
// no key of this installation is left there.
bool UnregisterUninstaller(HKEY root, const String& productName,
                           const String& installLocation);

// "HKLM" or "HKCU", for the log.
const char* RootName(HKEY root);
