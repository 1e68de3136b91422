/*
 * Launches a program through CreateProcessW and closes both returned handles at once, which leaves
 * the new process running.
 */
#include "StartProgram.h"

#include <windows.h>

bool StartProgram(const String& programPath, const String& commandLine, int showCommand) {
    // CreateProcessW may write into the command line.
    String line(commandLine);
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    // Without this flag the system ignores wShowWindow.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = (WORD)showCommand;
    PROCESS_INFORMATION process;
    WideChar* buffer = line.GetBuffer(line.Length());
    // Null means the buffer could not be had; an empty command line still gets one.
    if (!buffer) return false;
    BOOL started = ::CreateProcessW(programPath.c_str(), buffer, 0, 0, FALSE, 0, 0, 0,
                                    &startup, &process);
    line.ReleaseBuffer();
    if (!started) return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}
