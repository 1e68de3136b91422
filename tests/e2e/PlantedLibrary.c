/* Stands for a DLL planted beside a downloaded installer under the name of a system DLL:
   whichever process loads it leaves "<its own path>.loaded", written from DllMain before
   any of its code could be asked for anything. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    char path[MAX_PATH + 8];
    HANDLE file;
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    if (!GetModuleFileNameA(module, path, MAX_PATH)) return TRUE;
    lstrcatA(path, ".loaded");
    file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return TRUE;
}
