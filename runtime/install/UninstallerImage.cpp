#include "UninstallerImage.h"

#include "framework/ResourceModule.h"
#include "package/PackageFormat.h"

namespace {

struct Copy {
    HANDLE update;
    bool ok;
};

bool IsPackage(LPCSTR type) {
    return !IS_INTRESOURCE(type) && lstrcmpA(type, PACKAGE_RESOURCE_TYPE) == 0;
}

BOOL CALLBACK CopyLanguage(HMODULE module, LPCSTR type, LPCSTR name, WORD language,
                           LONG_PTR param) {
    Copy& copy = *(Copy*)param;
    HRSRC info = ::FindResourceExA(module, type, name, language);
    HGLOBAL data = info ? ::LoadResource(module, info) : 0;
    void* bytes = data ? ::LockResource(data) : 0;
    if (!bytes || !::UpdateResourceA(copy.update, type, name, language, bytes,
                                     ::SizeofResource(module, info)))
        copy.ok = false;
    return TRUE;
}

BOOL CALLBACK CopyName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param) {
    ::EnumResourceLanguagesA(module, type, name, CopyLanguage, param);
    return TRUE;
}

BOOL CALLBACK CopyType(HMODULE module, LPSTR type, LONG_PTR param) {
    if (!IsPackage(type)) ::EnumResourceNamesA(module, type, CopyName, param);
    return TRUE;
}

}  // namespace

// The update starts from no resources and copies every one but the package: deleting a
// single resource (a null block) is ignored by some implementations, Wine's among them.
bool WriteUninstaller(const char* installerPath, const char* path,
                      const UninstallRecord& record) {
    if (!::CopyFileA(installerPath, path, FALSE)) return false;
    ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    Copy copy = {::BeginUpdateResourceA(path, TRUE), true};
    if (copy.update) {
        const String& text = record.GetText();
        ::EnumResourceTypesA(GetResourceModule(), CopyType, (LONG_PTR)&copy);
        copy.ok = copy.ok && ::UpdateResourceA(copy.update, UNINSTALL_RECORD_RESOURCE_TYPE,
                                               MAKEINTRESOURCEA(UNINSTALL_RECORD_RESOURCE_ID),
                                               0, (void*)text.c_str(), (DWORD)text.Length());
        copy.ok = ::EndUpdateResourceA(copy.update, !copy.ok) && copy.ok;
    }
    if (!copy.ok || !copy.update) ::DeleteFileA(path);
    return copy.ok && copy.update;
}

RecordState ReadUninstallRecord(HMODULE module, UninstallRecord& record) {
    HRSRC info = ::FindResourceA(module, MAKEINTRESOURCEA(UNINSTALL_RECORD_RESOURCE_ID),
                                 UNINSTALL_RECORD_RESOURCE_TYPE);
    if (!info) return NO_RECORD;
    HGLOBAL data = ::LoadResource(module, info);
    const char* text = data ? (const char*)::LockResource(data) : 0;
    // Without the product and its folder the record names nothing to remove.
    if (!text || !record.FromText(text, (int)::SizeofResource(module, info))
        || record.Find(RECORD_PRODUCT).IsEmpty() || record.Find(RECORD_DESTINATION).IsEmpty())
        return RECORD_DAMAGED;
    return RECORD_READ;
}
