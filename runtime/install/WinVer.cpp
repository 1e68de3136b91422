#include "runtime/install/WinVer.h"

namespace {

// Windows CE's platform id; the desktop headers leave it out.
const DWORD kPlatformCe = 3;

struct VersionRow {
    unsigned char major;
    unsigned char minor;
    short code;
    const char* name;
};

// The NT family is told apart by major and minor version alone.
const VersionRow kNtVersions[] = {
    {3, 51, 101, "Windows NT 3.51"},
    {4, 0, 102, "Windows NT 4"},
    {5, 0, 103, "Windows 2000"},
    {5, 1, 104, "Windows XP"},
    {5, 2, 105, "Windows 2003 Server"},
    {6, 0, 106, "Windows Vista"},
};

void Set(const char* rowName, int rowCode, String& name, int& code) {
    name = rowName;
    code = rowCode;
}

// Windows 95 and 98 editions differ only in their build number.
void DecideWin9x(DWORD major, DWORD minor, DWORD build, String& name, int& code) {
    if (major != 4)
        return;
    if (minor <= 9) {
        if (build == 950)
            Set("Windows 95", 1, name, code);
        else if (build > 950 && build <= 1080)
            Set("Windows 95 SP1", 2, name, code);
        else if (build > 1080)
            Set("Windows 95 OSR2", 3, name, code);
    } else if (minor == 10) {
        if (build == 1998)
            Set("Windows 98", 4, name, code);
        else if (build > 1998 && build <= 2182)
            Set("Windows 98 SP1", 5, name, code);
        else if (build > 2182)
            Set("Windows 98 SE", 6, name, code);
    } else if (minor == 90) {
        Set("Windows ME", 7, name, code);
    }
}

}  // namespace

void DecideWinVer(DWORD platformId, DWORD major, DWORD minor, DWORD buildNumber,
                  String& name, int& code) {
    Set("unknown Windows version", 0, name, code);
    // The Windows 9x family keeps major and minor version in the high word of the build.
    DWORD build = buildNumber & 0xFFFF;
    if (platformId == VER_PLATFORM_WIN32_WINDOWS) {
        DecideWin9x(major, minor, build, name, code);
    } else if (platformId == VER_PLATFORM_WIN32_NT) {
        for (unsigned i = 0; i < sizeof kNtVersions / sizeof kNtVersions[0]; ++i) {
            const VersionRow& row = kNtVersions[i];
            if (major == row.major && minor == row.minor) {
                Set(row.name, row.code, name, code);
                break;
            }
        }
    } else if (platformId == kPlatformCe) {
        Set("Windows CE", 201, name, code);
    }
}

bool GetWinVer(String& name, int& code) {
    Set("unknown Windows version", 0, name, code);
    OSVERSIONINFOW info;
    ZeroMemory(&info, sizeof info);
    // The plain record, without the service-pack numbers of the extended one.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info))
        return false;
    DecideWinVer(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion,
                 info.dwBuildNumber, name, code);
    return true;
}
