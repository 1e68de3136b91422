#include "Shortcut.h"

#include <windows.h>
#include <io.h>
#include <shlobj.h>

#include "framework/Scoped.h"
#include "runtime/install/KnownFolders.h"
#include "framework/MakeSurePathExists.h"

enum { CSIDL_START_MENU_PROGRAMS = 2 };

// The shell link class, defined here: taking it from libuuid would link that library's
// whole table of identifiers into the runtime. __uuidof gives the interfaces the same way.
static const CLSID kShellLinkClass =
    {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

String GetSpecialFolderPath(int csidl) {
    ScopedCoMemory<ITEMIDLIST> items;
    if (FAILED(::SHGetSpecialFolderLocation(0, csidl, items.Out())) || !items.Get())
        return String();
    String path;
    char* buffer = path.GetBuffer(MAX_PATH);
    bool found = buffer && ::SHGetPathFromIDListA(items.Get(), buffer);
    if (buffer) path.ReleaseBuffer(found ? -1 : 0);
    return path;
}

ShortcutResult CreateShortcut(const char* target, const char* linkName,
                              const char* workingFolder, const char* description, int csidl,
                              String* madeAt) {
    String folder = GetSpecialFolderPath(ShortcutFolderFor(csidl));
    // Without a file-system folder the link would land in the root of the current drive.
    if (folder.IsEmpty()) return SHORTCUT_NO_FOLDER;
    String linkBase = folder + "\\" + linkName;
    String linkPath = linkBase + ".lnk";

    if (csidl == CSIDL_START_MENU_PROGRAMS && _access(linkBase.c_str(), 2) != 0
        && !MakeSurePathExists(linkBase.c_str(), true))
        return SHORTCUT_FOLDER_FAILED;

    ScopedComPtr<IShellLinkA> link;
    if (FAILED(::CoCreateInstance(kShellLinkClass, 0, CLSCTX_INPROC_SERVER,
                                  __uuidof(IShellLinkA), link.Out())) || !link.IsSet())
        return SHORTCUT_FAILED;
    link->SetPath(target);
    link->SetWorkingDirectory(workingFolder);
    link->SetDescription(description);

    ScopedComPtr<IPersistFile> file;
    WCHAR widePath[MAX_PATH];
    bool saved = SUCCEEDED(link->QueryInterface(__uuidof(IPersistFile), file.Out()))
              && file.IsSet()
              && ::MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, widePath, MAX_PATH)
              && SUCCEEDED(file->Save(widePath, TRUE));
    if (saved && madeAt) *madeAt = linkPath;
    return saved ? SHORTCUT_MADE : SHORTCUT_FAILED;
}
