#include "UninstallerImage.h"

#include "package/PackageFormat.h"

bool WriteUninstaller(const char* installerPath, const char* path,
                      const UninstallRecord& record) {
    if (!::CopyFileA(installerPath, path, FALSE)) return false;
    ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    HANDLE update = ::BeginUpdateResourceA(path, FALSE);
    bool ok = update != 0;
    if (ok) {
        const String& text = record.GetText();
        // A null block of size 0 deletes the package resource.
        ok = ::UpdateResourceA(update, PACKAGE_RESOURCE_TYPE,
                               MAKEINTRESOURCEA(PACKAGE_RESOURCE_ID),
                               PACKAGE_RESOURCE_LANGUAGE, 0, 0)
          && ::UpdateResourceA(update, UNINSTALL_RECORD_RESOURCE_TYPE,
                               MAKEINTRESOURCEA(UNINSTALL_RECORD_RESOURCE_ID), 0,
                               (void*)text.c_str(), (DWORD)text.Length());
        ok = ::EndUpdateResourceA(update, !ok) && ok;
    }
    if (!ok) ::DeleteFileA(path);
    return ok;
}

RecordState ReadUninstallRecord(HMODULE module, UninstallRecord& record) {
    HRSRC info = ::FindResourceA(module, MAKEINTRESOURCEA(UNINSTALL_RECORD_RESOURCE_ID),
                                 UNINSTALL_RECORD_RESOURCE_TYPE);
    if (!info) return NO_RECORD;
    HGLOBAL data = ::LoadResource(module, info);
    const char* text = data ? (const char*)::LockResource(data) : 0;
    if (!text || !record.FromText(text, (int)::SizeofResource(module, info)))
        return RECORD_DAMAGED;
    return RECORD_READ;
}
