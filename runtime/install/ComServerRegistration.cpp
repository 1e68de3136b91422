#include <windows.h>

#include "framework/CommandLine.h"
#include "runtime/reader/PackageReader.h"

// Registers a shipped COM server through the system's registration program, without
// waiting for it. The program is named by its full path in the system folder: a bare
// name would be looked for in the installer's own folder first, where a planted
// Regsvr32.exe beside a downloaded installer would run instead.
void PackageReader::RegisterComServer(String path) {
    HMODULE library = ::LoadLibraryW(path.c_str());
    if (!library) return;
    bool isServer = ::GetProcAddress(library, "DllRegisterServer") != 0;
    ::FreeLibrary(library);
    if (!isServer) return;

    WideChar systemFolder[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(systemFolder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    String command = String("\"") + systemFolder + "\\Regsvr32.exe\" /s \"" + path + "\"";
    StartCommandLine(command, SW_SHOW);
}
