/* A shipped COM server of the test products, built as a 32-bit and as a 64-bit library.
   Its registration and its unregistration each append a line to ComServer.log in the
   temporary folder, "register <library> <program>" or "unregister <library> <program>",
   naming the program that called it (so that a test can tell the 32-bit Regsvr32 from the
   64-bit one). The log lies outside the product's folder, which an uninstaller removes. */
#include <windows.h>

static HINSTANCE s_module;

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) s_module = module;
    return TRUE;
}

static HRESULT AppendLine(const char* what) {
    char path[MAX_PATH], host[MAX_PATH], log[MAX_PATH + 16], line[3 * MAX_PATH];
    DWORD length = GetModuleFileNameA(s_module, path, MAX_PATH);
    DWORD hostLength = GetModuleFileNameA(NULL, host, MAX_PATH);
    DWORD written;
    HANDLE file;
    if (length == 0 || length >= MAX_PATH || hostLength == 0 || hostLength >= MAX_PATH ||
        !GetTempPathA(MAX_PATH, log))
        return E_FAIL;
    lstrcatA(log, "ComServer.log");
    length = (DWORD)wsprintfA(line, "%s %s %s\r\n", what, path, host);
    file = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, 0,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE) return E_FAIL;
    WriteFile(file, line, length, &written, 0);
    CloseHandle(file);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI DllRegisterServer(void) { return AppendLine("register"); }

__declspec(dllexport) HRESULT WINAPI DllUnregisterServer(void) { return AppendLine("unregister"); }
