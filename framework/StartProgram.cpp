#include "StartProgram.h"

#include <windows.h>

#include "framework/String.h"

bool StartProgram(const char* programPath, const char* commandLine, int showCommand) {
    // CreateProcessA may write into the command line.
    String line(commandLine);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = (WORD)showCommand;
    PROCESS_INFORMATION process;
    char* buffer = line.GetBuffer(line.Length());
    if (!buffer) return false;
    BOOL started = ::CreateProcessA(programPath, buffer, 0, 0, FALSE, 0, 0, 0, &startup, &process);
    line.ReleaseBuffer();
    if (!started) return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}
