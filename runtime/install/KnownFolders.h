#pragma once
#include "framework/String.h"

// True for a 32-bit process on 64-bit Windows.
bool IsRunningOnWow64();

// The system's Program Files folder, without a trailing backslash: on 64-bit Windows the
// 64-bit one for a 64-bit program and "Program Files (x86)" for a 32-bit one. Where the
// system names none, "c:\Program Files".
String GetProgramFilesFolder(bool for64BitProgram);

// The full path of the system's registration program (Regsvr32.exe) that can load a
// server of the given kind: for a 64-bit server on 64-bit Windows the 64-bit one, which a
// 32-bit process reaches through the Sysnative alias. False when there is none, as for a
// 64-bit server on 32-bit Windows.
bool GetRegistrationProgram(bool for64BitServer, String& path);

// True when the installer runs with administrator rights on Vista or later: then another
// account's credentials may have elevated it, and its shortcuts belong to all users.
bool IsElevatedOnVistaOrLater();

// The special folder (a CSIDL value) for a shortcut asked for in one of the current
// user's folders (0 desktop, 2 Start-menu programs, 7 Startup): the all-users folder of
// the same kind when IsElevatedOnVistaOrLater, else the folder itself.
int ShortcutFolderFor(int csidl);
