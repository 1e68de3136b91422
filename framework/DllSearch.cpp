#include "DllSearch.h"

#include <commctrl.h>

#include "framework/WideChar.h"

namespace {

// Not in the headers for the systems this program still starts on.
const DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

typedef BOOL(WINAPI* SetDefaultDllDirectoriesFunction)(DWORD);
typedef BOOL(WINAPI* SetDllDirectoryFunction)(LPCWSTR);
typedef BOOL(WINAPI* InitCommonControlsExFunction)(const INITCOMMONCONTROLSEX*);

// Drawing helpers of the visual styles and of the common controls: neither is a known DLL.
// comctl32 itself is not among them: a full path would bypass Common Controls 6.
const WideChar* const kPreloaded[] = {L"uxtheme.dll", L"msimg32.dll"};

void LoadFromSystemFolder(const WideChar* name) {
    WideChar path[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 1 + lstrlenW(name) >= MAX_PATH) return;
    path[length] = '\\';
    lstrcpyW(path + length + 1, name);
    // Kept loaded for the life of the process; a system without it goes on without.
    ::LoadLibraryW(path);
}

}  // namespace

void RestrictDllSearchToSystemFolder() {
    HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
    if (!kernel32) return;
    SetDefaultDllDirectoriesFunction setDefault = (SetDefaultDllDirectoriesFunction)
        ::GetProcAddress(kernel32, "SetDefaultDllDirectories");
    if (!setDefault || !setDefault(kSearchSystem32)) {
        SetDllDirectoryFunction setDirectory =
            (SetDllDirectoryFunction)::GetProcAddress(kernel32, "SetDllDirectoryW");
        if (setDirectory) setDirectory(L"");
    }
    for (unsigned i = 0; i < sizeof kPreloaded / sizeof kPreloaded[0]; ++i)
        LoadFromSystemFolder(kPreloaded[i]);
}

void InitCommonControlsFromSystem() {
    // A bare name, so that the activation context of the manifest can redirect it to
    // Common Controls 6; the restricted search keeps it out of the program's folder.
    HMODULE comctl32 = ::LoadLibraryW(L"comctl32.dll");
    if (!comctl32) return;
    InitCommonControlsExFunction init =
        (InitCommonControlsExFunction)::GetProcAddress(comctl32, "InitCommonControlsEx");
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    if (init) init(&controls);
}
