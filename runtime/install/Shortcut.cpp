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
    WideChar* buffer = path.GetBuffer(MAX_PATH);
    bool found = buffer && ::SHGetPathFromIDListW(items.Get(), buffer);
    if (buffer) path.ReleaseBuffer(found ? -1 : 0);
    return path;
}

ShortcutResult CreateShortcut(const String& target, const String& linkName,
                              const String& workingFolder, const String& description, int csidl,
                              String* madeAt) {
    String folder = GetSpecialFolderPath(ShortcutFolderFor(csidl));
    // Without a file-system folder the link would land in the root of the current drive.
    if (folder.IsEmpty()) return SHORTCUT_NO_FOLDER;
    String linkBase = folder;
    linkBase += "\\";
    linkBase += linkName;
    String linkPath = linkBase + ".lnk";

    if (csidl == CSIDL_START_MENU_PROGRAMS && _waccess(linkBase.c_str(), 2) != 0
        && !MakeSurePathExists(linkBase, true))
        return SHORTCUT_FOLDER_FAILED;

    ScopedComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(kShellLinkClass, 0, CLSCTX_INPROC_SERVER,
                                  __uuidof(IShellLinkW), link.Out())) || !link.IsSet())
        return SHORTCUT_FAILED;
    link->SetPath(target.c_str());
    link->SetWorkingDirectory(workingFolder.c_str());
    link->SetDescription(description.c_str());

    ScopedComPtr<IPersistFile> file;
    bool saved = SUCCEEDED(link->QueryInterface(__uuidof(IPersistFile), file.Out()))
              && file.IsSet() && SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
    if (saved && madeAt) *madeAt = linkPath;
    return saved ? SHORTCUT_MADE : SHORTCUT_FAILED;
}
