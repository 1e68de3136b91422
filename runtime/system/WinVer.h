#pragma once
#include <windows.h>

#include "framework/String.h"

// Names a Windows version from the four numbers of its version record and gives its code
// (a WindowsVersionCode of package/TargetOsMask.h). A version not in the table gets
// "unknown Windows version" and 0. Pure, so the table can be checked on any system.
void DecideWinVer(DWORD platformId, DWORD majorVersion, DWORD minorVersion,
                  DWORD buildNumber, String& name, int& code);

// Names the running Windows version. False only when the system refuses the version
// query; name and code are then "unknown Windows version" and 0.
bool GetWinVer(String& name, int& code);

// The running system's platform id, version and build, from the kernel where it can tell
// (RtlGetVersion), else from GetVersionExA. False when the system refuses both.
bool QueryWindowsVersion(DWORD& platform, DWORD& major, DWORD& minor, DWORD& build);
