/* A library for the COM registration tests. Every process that loads it, and every call
   of its DllRegisterServer (built with TEST_COM_SERVER only), appends a line naming the
   calling program to "<library path>.log" (DllUnregisterServer likewise), so a test can tell who loaded and who
   registered it. */
#include <windows.h>

static HMODULE s_self;

static void AppendLine(const char* what) {
    char log[MAX_PATH + 8], host[MAX_PATH], line[MAX_PATH + 32];
    DWORD length, written;
    HANDLE file;
    if (!GetModuleFileNameA(s_self, log, MAX_PATH)) return;
    lstrcatA(log, ".log");
    if (!GetModuleFileNameA(NULL, host, MAX_PATH)) lstrcpyA(host, "?");
    length = (DWORD)wsprintfA(line, "%s %s\r\n", what, host);
    file = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    WriteFile(file, line, length, &written, NULL);
    CloseHandle(file);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        s_self = instance;
        AppendLine("attach");
    }
    return TRUE;
}

#ifdef TEST_COM_SERVER
__declspec(dllexport) HRESULT __stdcall DllRegisterServer(void) {
    AppendLine("register");
    return S_OK;
}

__declspec(dllexport) HRESULT __stdcall DllUnregisterServer(void) {
    AppendLine("unregister");
    return S_OK;
}
#endif
