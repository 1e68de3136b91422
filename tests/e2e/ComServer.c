/* A shipped COM server of the test products, built as a 32-bit and as a 64-bit library.
   Its registration writes a marker file beside it that names the registering program, so
   that a test sees that, and by which Regsvr32, the installer started the registration. */
#include <windows.h>

static HINSTANCE s_module;

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) s_module = module;
    return TRUE;
}

__declspec(dllexport) HRESULT WINAPI DllRegisterServer(void) {
    char path[MAX_PATH + 16];
    DWORD length = GetModuleFileNameA(s_module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return E_FAIL;
    lstrcatA(path, ".registered");
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE) return E_FAIL;
    /* The program that registered it, so that a test can tell the 32-bit Regsvr32 from
       the 64-bit one. */
    char host[MAX_PATH];
    DWORD hostLength = GetModuleFileNameA(NULL, host, MAX_PATH), written;
    if (hostLength && hostLength < MAX_PATH) WriteFile(file, host, hostLength, &written, 0);
    CloseHandle(file);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI DllUnregisterServer(void) { return S_OK; }
