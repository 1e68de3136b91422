/*
 * Builds the quoted command line that runs Regsvr32.exe from the system folder; nothing is started
 * here.
 */
#include "Regsvr32.h"

#include <windows.h>

String Regsvr32Command(const char* options, const char* serverPath) {
    char systemFolder[MAX_PATH];
    UINT length = ::GetSystemDirectoryA(systemFolder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return String();
    return String("\"") + systemFolder + "\\Regsvr32.exe\" " + options + " \"" + serverPath
         + "\"";
}
