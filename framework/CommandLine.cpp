/*
 * Starts a process without waiting for it and reduces the outcome to a WinExec-style number.
 */
#include "CommandLine.h"

#include <windows.h>

int StartCommandLine(const String& command, int showCommand) {
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    // Without this flag the system ignores wShowWindow.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = (WORD)showCommand;
    PROCESS_INFORMATION process;
    String line = command;   // CreateProcessW may write into its command line
    WideChar* buffer = line.GetBuffer(line.Length());
    if (!buffer || !::CreateProcessW(0, buffer, 0, 0, FALSE, 0, 0, 0, &startup, &process))
        return ERROR_FILE_NOT_FOUND;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Carries no detail: it only has to be above 31.
    return 33;
}
