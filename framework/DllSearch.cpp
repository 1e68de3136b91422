#include "DllSearch.h"

#include <commctrl.h>
#include <string.h>

#include "framework/WideChar.h"

namespace {

// Not in the headers for the systems this program still starts on.
const DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

typedef BOOL(WINAPI* SetDefaultDllDirectoriesFunction)(DWORD);
typedef BOOL(WINAPI* SetDllDirectoryFunction)(LPCWSTR);
typedef BOOL(WINAPI* InitCommonControlsExFunction)(const INITCOMMONCONTROLSEX*);

// A literal's length is known here: the path takes the name whole, with its NUL.
template <size_t Units>
void LoadFromSystemFolder(const WideChar (&name)[Units]) {
    WideChar path[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 1 + Units > MAX_PATH) return;
    path[length] = '\\';
    memcpy(path + length + 1, name, sizeof name);
    // Kept loaded for the life of the process; a system without it goes on without.
    ::LoadLibraryExW(path, 0, 0);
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
    // Drawing helpers of the visual styles and of the common controls: neither is a known
    // DLL. comctl32 itself is not among them: a full path would bypass Common Controls 6.
    LoadFromSystemFolder(L"uxtheme.dll");
    LoadFromSystemFolder(L"msimg32.dll");
}

void InitCommonControlsFromSystem() {
    // A bare name, so that the activation context of the manifest can redirect it to
    // Common Controls 6; the restricted search keeps it out of the program's folder.
    HMODULE comctl32 = ::LoadLibraryExW(L"comctl32.dll", 0, 0);
    if (!comctl32) return;
    InitCommonControlsExFunction init =
        (InitCommonControlsExFunction)::GetProcAddress(comctl32, "InitCommonControlsEx");
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    if (init) init(&controls);
}
