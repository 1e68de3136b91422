#include "Shortcut.h"

#include <windows.h>
#include <io.h>
#include <objbase.h>
#include <shlobj.h>

#include "framework/MessageBox.h"
#include "runtime/install/KnownFolders.h"
#include "package/MakeSurePathExists.h"

enum { CSIDL_START_MENU_PROGRAMS = 2 };

// The shell link class, defined here: taking it from libuuid would link that library's
// whole table of identifiers into the runtime. __uuidof gives the interfaces the same way.
static const CLSID kShellLinkClass =
    {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

String GetSpecialFolderPath(int csidl) {
    LPITEMIDLIST items = 0;
    if (FAILED(::SHGetSpecialFolderLocation(0, csidl, &items)) || !items) return String();
    String path;
    char* buffer = path.GetBuffer(MAX_PATH);
    bool found = buffer && ::SHGetPathFromIDListA(items, buffer);
    if (buffer) path.ReleaseBuffer(found ? -1 : 0);
    ::CoTaskMemFree(items);
    return path;
}

void CreateShortcut(const char* target, const char* linkName, const char* workingFolder,
                    const char* description, int csidl) {
    String folder = GetSpecialFolderPath(ShortcutFolderFor(csidl));
    // Without a file-system folder the link would land in the root of the current drive.
    if (folder.IsEmpty()) return;
    String linkBase = folder + "\\" + linkName;
    String linkPath = linkBase + ".lnk";

    if (csidl == CSIDL_START_MENU_PROGRAMS && _access(linkBase.c_str(), 2) != 0
        && !MakeSurePathExists(linkBase.c_str(), true)) {
        ShowMessage(String::Format("Could not create Start menu directory %s.",
                                   linkBase.c_str()).c_str(), MB_OK);
        return;
    }

    IShellLinkA* link = 0;
    if (FAILED(::CoCreateInstance(kShellLinkClass, 0, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkA),
                                  (void**)&link)) || !link)
        return;
    link->SetPath(target);
    link->SetWorkingDirectory(workingFolder);
    link->SetDescription(description);

    IPersistFile* file = 0;
    if (SUCCEEDED(link->QueryInterface(__uuidof(IPersistFile), (void**)&file)) && file) {
        WCHAR widePath[MAX_PATH];
        if (::MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, widePath, MAX_PATH))
            file->Save(widePath, TRUE);
        file->Release();
    }
    link->Release();
}
