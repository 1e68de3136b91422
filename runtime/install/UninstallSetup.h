#pragma once
#include <stdint.h>
#include "framework/String.h"
#include "runtime/install/InstallLog.h"
#include "runtime/install/InstallReport.h"
#include "runtime/install/UninstallRecord.h"

// The last step of an installation: the Add/Remove Programs key and Uninstall.exe in the
// destination, carrying the record of what the installation wrote. A record that an
// earlier installation of the same product left in that folder is merged in, for what of
// it is still there, so that the uninstaller removes that too. `installerPath` is the
// running installer's file and `imageSize` how much of it the uninstaller takes (0: all of
// it); `folder` the destination without a trailing backslash;
// `mainProgram` the installed main program, or empty. What fails goes into the report.
void SetUpUninstall(const String& installerPath, uint64_t imageSize, const String& productName,
                    const String& folder, const String& mainProgram, InstallReport& report);

// The uninstaller's name in the destination.
#define UNINSTALLER_NAME "Uninstall.exe"
