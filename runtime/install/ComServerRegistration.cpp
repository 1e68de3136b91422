#include <windows.h>

#include "framework/Scoped.h"
#include "runtime/install/Installation.h"

// Registers a shipped COM server through the system's registration program, without
// waiting for it. The program is named by its full path in the system folder: a bare
// name would be looked for in the installer's own folder first, where a planted
// Regsvr32.exe beside a downloaded installer would run instead.
bool RegisterComServer(const String& path) {
    bool isServer;
    {
        ScopedLibrary library(::LoadLibraryA(path.c_str()));
        if (!library.IsSet()) return true;
        isServer = ::GetProcAddress(library, "DllRegisterServer") != 0;
    }
    if (!isServer) return true;

    char systemFolder[MAX_PATH];
    UINT length = ::GetSystemDirectoryA(systemFolder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    String command = String("\"") + systemFolder + "\\Regsvr32.exe\" /s \"" + path + "\"";
    // WinExec reports success with a value above 31.
    return ::WinExec(command.c_str(), SW_SHOW) > 31;
}
