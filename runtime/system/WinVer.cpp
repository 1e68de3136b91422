#include "runtime/system/WinVer.h"

#include "package/TargetOsMask.h"

namespace {

// Windows CE's platform id; the desktop headers leave it out.
const DWORD kPlatformCe = 3;

struct VersionRow {
    unsigned char major;
    unsigned char minor;
    unsigned short firstBuild;
    short code;
    const char* name;
};

// The NT family is told apart by major and minor version, and Windows 11 from Windows 10
// by its build; the first row that matches names the system. The product type is not
// looked at: a server edition takes the name of its family.
const VersionRow kNtVersions[] = {
    {3, 51, 0, WINDOWS_NT351, "Windows NT 3.51"},
    {4, 0, 0, WINDOWS_NT4, "Windows NT 4"},
    {5, 0, 0, WINDOWS_2000, "Windows 2000"},
    {5, 1, 0, WINDOWS_XP, "Windows XP"},
    {5, 2, 0, WINDOWS_2003, "Windows 2003 Server"},
    {6, 0, 0, WINDOWS_VISTA, "Windows Vista"},
    {6, 1, 0, WINDOWS_7, "Windows 7"},
    {6, 2, 0, WINDOWS_8, "Windows 8"},
    {6, 3, 0, WINDOWS_81, "Windows 8.1"},
    {10, 0, 22000, WINDOWS_11, "Windows 11"},
    {10, 0, 0, WINDOWS_10, "Windows 10"},
};

// The decision keeps the name as a literal; the String is made once, at the end.
void Set(const char* rowName, int rowCode, const char*& name, int& code) {
    name = rowName;
    code = rowCode;
}

// Windows 95 and 98 editions differ only in their build number.
void DecideWin9x(DWORD major, DWORD minor, DWORD build, const char*& name, int& code) {
    if (major != 4)
        return;
    if (minor <= 9) {
        if (build == 950)
            Set("Windows 95", WINDOWS_95, name, code);
        else if (build > 950 && build <= 1080)
            Set("Windows 95 SP1", WINDOWS_95_SP1, name, code);
        else if (build > 1080)
            Set("Windows 95 OSR2", WINDOWS_95_OSR2, name, code);
    } else if (minor == 10) {
        if (build == 1998)
            Set("Windows 98", WINDOWS_98, name, code);
        else if (build > 1998 && build <= 2182)
            Set("Windows 98 SP1", WINDOWS_98_SP1, name, code);
        else if (build > 2182)
            Set("Windows 98 SE", WINDOWS_98_SE, name, code);
    } else if (minor == 90) {
        Set("Windows ME", WINDOWS_ME, name, code);
    }
}

// The version as the system knows it. From Windows 8.1 on, GetVersionExA tells a program
// whatever its manifest declares it was tested on; ntdll's RtlGetVersion tells the truth.
// It is looked up at run time: the Windows 9x family has no such export.
typedef LONG(WINAPI* RtlGetVersionFunction)(OSVERSIONINFOW*);

}  // namespace

bool QueryWindowsVersion(DWORD& platform, DWORD& major, DWORD& minor, DWORD& build) {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    RtlGetVersionFunction rtlGetVersion =
        ntdll ? (RtlGetVersionFunction)::GetProcAddress(ntdll, "RtlGetVersion") : 0;
    if (rtlGetVersion) {
        OSVERSIONINFOW info;
        ZeroMemory(&info, sizeof info);
        info.dwOSVersionInfoSize = sizeof info;
        if (rtlGetVersion(&info) == 0) {
            platform = info.dwPlatformId;
            major = info.dwMajorVersion;
            minor = info.dwMinorVersion;
            build = info.dwBuildNumber;
            return true;
        }
    }
    // The Windows 9x family has neither RtlGetVersion nor the wide form of this call.
    OSVERSIONINFOA info;
    ZeroMemory(&info, sizeof info);
    // The plain record: every Windows since 95 accepts this size.
    info.dwOSVersionInfoSize = 148;
    if (!::GetVersionExA(&info))
        return false;
    platform = info.dwPlatformId;
    major = info.dwMajorVersion;
    minor = info.dwMinorVersion;
    build = info.dwBuildNumber;
    return true;
}

void DecideWinVer(DWORD platformId, DWORD major, DWORD minor, DWORD buildNumber,
                  String& name, int& code) {
    const char* text;
    Set("unknown Windows version", WINDOWS_UNKNOWN, text, code);
    // The Windows 9x family keeps major and minor version in the high word of the build.
    DWORD build = buildNumber & 0xFFFF;
    if (platformId == VER_PLATFORM_WIN32_WINDOWS) {
        DecideWin9x(major, minor, build, text, code);
    } else if (platformId == VER_PLATFORM_WIN32_NT) {
        for (unsigned i = 0; i < sizeof kNtVersions / sizeof kNtVersions[0]; ++i) {
            const VersionRow& row = kNtVersions[i];
            if (major == row.major && minor == row.minor && build >= row.firstBuild) {
                Set(row.name, row.code, text, code);
                break;
            }
        }
    } else if (platformId == kPlatformCe) {
        Set("Windows CE", WINDOWS_CE, text, code);
    }
    name = text;
}

bool GetWinVer(String& name, int& code) {
    // Platform 0 (Win32s) is no system this program knows: an unknown version.
    DWORD platform = 0, major = 0, minor = 0, build = 0;
    bool queried = QueryWindowsVersion(platform, major, minor, build);
    DecideWinVer(platform, major, minor, build, name, code);
    return queried;
}
