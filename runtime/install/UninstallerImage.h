#pragma once
#include <stdint.h>
#include <windows.h>

#include "runtime/install/UninstallRecord.h"

// An uninstaller is the runtime's own image with the package taken out and the record
// of one installation put in its place, as a resource of its own.
#define UNINSTALL_RECORD_RESOURCE_TYPE L"IDR_UNINSTALL"
enum { UNINSTALL_RECORD_RESOURCE_ID = 1 };

// Writes the uninstaller to `path` from the installer's image at `installerPath`, whose
// resources are those of the resource module; of an installer whose package follows its
// image, only the first `imageSize` bytes (0: the whole file). Needs the system's
// resource update (Windows NT and later); false, and nothing left at `path`, where it is
// missing or fails.
bool WriteUninstaller(const String& installerPath, uint64_t imageSize, const String& path,
                      const UninstallRecord& record);

enum RecordState { NO_RECORD, RECORD_READ, RECORD_DAMAGED };

// The record that a module carries when it is an uninstaller.
RecordState ReadUninstallRecord(HMODULE module, UninstallRecord& record);
