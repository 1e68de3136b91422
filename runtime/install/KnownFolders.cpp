/*
 * Finds the system folders and programs an installation needs, on Windows versions and process
 * kinds that differ in what they offer. Functions that the oldest systems lack are looked up at
 * run time, and a missing one counts as "no" instead of keeping the program from starting.
 * IsRunningOnWow64 decides whether the 64-bit registry view and the Sysnative alias are used.
 * IsElevatedOnVistaOrLater decides whether shortcuts go to the all-users folders.
 */
#include "KnownFolders.h"

#include <windows.h>
#include <shlobj.h>

#include "framework/Scoped.h"

#include "runtime/install/Shortcut.h"
#include "runtime/system/WinVer.h"

namespace {

// Not in the headers for the oldest systems this program starts on.
const REGSAM kKey64 = 0x0100;           // KEY_WOW64_64KEY
const int kTokenElevation = 20;         // TokenElevation
const int kCsidlCommonStartup = 0x0018, kCsidlCommonPrograms = 0x0017,
          kCsidlCommonDesktop = 0x0019, kCsidlProgramFiles = 0x0026;

typedef BOOL(WINAPI* IsWow64ProcessFunction)(HANDLE, PBOOL);
typedef BOOL(WINAPI* OpenProcessTokenFunction)(HANDLE, DWORD, PHANDLE);
typedef BOOL(WINAPI* GetTokenInformationFunction)(HANDLE, int, LPVOID, DWORD, PDWORD);

String ReadProgramFilesDir(REGSAM view) {
    ScopedRegKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", 0,
                        KEY_QUERY_VALUE | view, key.Out()) != ERROR_SUCCESS)
        return String();
    WideChar value[MAX_PATH];
    // One unit is held back for the terminator written below. A longer value makes the query fail,
    // and the result is then empty.
    DWORD size = sizeof value - sizeof value[0], type = 0;   // in bytes
    LONG status = ::RegQueryValueExW(key, L"ProgramFilesDir", 0, &type, (BYTE*)value, &size);
    key.Close();
    if (status != ERROR_SUCCESS || type != REG_SZ) return String();
    DWORD units = size / sizeof value[0];
    // Registry strings need not be stored with a NUL, so one is added after the units read: 34
    // bytes are 17 units, and value[17] becomes 0.
    value[units < MAX_PATH ? units : MAX_PATH - 1] = 0;
    return String(value);
}

String WithoutTrailingBackslash(String folder) {
    int length = folder.Length();
    // A drive root such as "C:\" has length 3 and keeps its backslash, since "C:" alone would mean
    // the current folder on that drive.
    if (length > 3 && folder.c_str()[length - 1] == '\\') folder = folder.Left(length - 1);
    return folder;
}

}  // namespace

bool IsRunningOnWow64() {
    IsWow64ProcessFunction isWow64 = (IsWow64ProcessFunction)::GetProcAddress(
        ::GetModuleHandleW(L"kernel32.dll"), "IsWow64Process");
    BOOL wow64 = FALSE;
    return isWow64 && isWow64(::GetCurrentProcess(), &wow64) && wow64;
}

String GetProgramFilesFolder(bool for64BitProgram) {
    String folder;
    // A 32-bit process is shown the 32-bit folder by the shell; the 64-bit one is in the
    // 64-bit view of the registry.
    if (for64BitProgram && IsRunningOnWow64()) folder = ReadProgramFilesDir(kKey64);
    // Each source is tried only while the folder is still empty, so the order is the order of
    // preference.
    if (folder.IsEmpty()) folder = GetSpecialFolderPath(kCsidlProgramFiles);
    if (folder.IsEmpty()) folder = ReadProgramFilesDir(0);
    if (folder.IsEmpty()) folder = "c:\\Program Files";
    return WithoutTrailingBackslash(folder);
}

bool GetRegistrationProgram(bool for64BitServer, String& path) {
    WideChar folder[MAX_PATH];
    // For a 32-bit process, WOW64 redirects the system directory to the 32-bit programs, so the
    // plain path serves a 32-bit server. The 64-bit path is built from the Windows directory
    // instead.
    UINT length = for64BitServer ? ::GetWindowsDirectoryW(folder, MAX_PATH)
                                 : ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    if (!for64BitServer) {
        path = folder;
        path += "\\Regsvr32.exe";
        return true;
    }
    // Sysnative exists only for 32-bit processes under WOW64.
    if (!IsRunningOnWow64()) return false;
    path = WithoutTrailingBackslash(folder);
    path += "\\Sysnative\\Regsvr32.exe";
    // The alias is missing on some older 64-bit systems, so the file itself is checked. `path` is
    // already set when this gives false, so callers must go by the result.
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsElevatedOnVistaOrLater() {
    DWORD platform = 0, major = 0, minor = 0, build = 0;
    if (!QueryWindowsVersion(platform, major, minor, build)) return false;
    // Elevation can be queried from version 6 (Vista) on; earlier systems give false even for an
    // administrator.
    if (platform != VER_PLATFORM_WIN32_NT || major < 6) return false;
    HMODULE advapi32 = ::GetModuleHandleW(L"advapi32.dll");
    if (!advapi32) return false;
    OpenProcessTokenFunction openToken =
        (OpenProcessTokenFunction)::GetProcAddress(advapi32, "OpenProcessToken");
    GetTokenInformationFunction tokenInformation =
        (GetTokenInformationFunction)::GetProcAddress(advapi32, "GetTokenInformation");
    HANDLE opened;
    if (!openToken || !tokenInformation ||
        !openToken(::GetCurrentProcess(), TOKEN_QUERY, &opened))
        return false;
    ScopedHandle token(opened);
    DWORD elevated = 0, size = 0;
    BOOL known = tokenInformation(token, kTokenElevation, &elevated, sizeof elevated, &size);
    return known && elevated != 0;
}

int ShortcutFolderFor(int csidl) {
    if (!IsElevatedOnVistaOrLater()) return csidl;
    // When elevated, 0 becomes 0x19, 2 becomes 0x17 and 7 becomes 0x18; other values come back
    // unchanged.
    switch (csidl) {
    case CSIDL_DESKTOP: return kCsidlCommonDesktop;
    case CSIDL_PROGRAMS: return kCsidlCommonPrograms;
    case CSIDL_STARTUP: return kCsidlCommonStartup;
    }
    return csidl;
}
