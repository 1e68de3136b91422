/*
 * Makes the uninstaller out of the installer's file and reads the record back from such an image.
 * WriteUninstaller copies the file, whole or only its first imageSize bytes, and then rebuilds its
 * resources in one update: the callbacks go down from type to name to language and copy what is
 * not the package, and the record is added last. They share one Copy, whose ok flag turns false on
 * a failure and decides whether the update is kept.
 */
#include "UninstallerImage.h"

#include "framework/ResourceModule.h"
#include "framework/Scoped.h"
#include "package/PackageFormat.h"

namespace {

struct Copy {
    HANDLE update;
    bool ok;
};

bool IsPackage(LPCWSTR type) {
    // A type can be a number in place of a string pointer, and comparing that as text would read
    // from an invalid address.
    return !IS_INTRESOURCE(type) && lstrcmpW(type, PACKAGE_RESOURCE_TYPE_WIDE) == 0;
}

BOOL CALLBACK CopyLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language,
                           LONG_PTR param) {
    Copy& copy = *(Copy*)param;
    HRSRC info = ::FindResourceExW(module, type, name, language);
    HGLOBAL data = info ? ::LoadResource(module, info) : 0;
    void* bytes = data ? ::LockResource(data) : 0;
    if (!bytes || !::UpdateResourceW(copy.update, type, name, language, bytes,
                                     ::SizeofResource(module, info)))
        copy.ok = false;
    // The enumeration goes on after a failure; copy.ok carries it to the end, where the update is
    // discarded.
    return TRUE;
}

BOOL CALLBACK CopyName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    ::EnumResourceLanguagesW(module, type, name, CopyLanguage, param);
    return TRUE;
}

BOOL CALLBACK CopyType(HMODULE module, LPWSTR type, LONG_PTR param) {
    if (!IsPackage(type)) ::EnumResourceNamesW(module, type, CopyName, param);
    return TRUE;
}

// The image part of an installer whose package follows it: without the package and
// without the signature after it, whose directory entry is cleared to match.
bool CopyImage(const String& from, const String& to, uint64_t size) {
    ScopedHandle source(::CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      0, OPEN_EXISTING, 0, 0));
    ScopedHandle target(::CreateFileW(to.c_str(), GENERIC_WRITE, 0, 0, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, 0));
    // SECURITY_DIRECTORY is the entry's offset from the PE signature in a 32-bit image: 24 for the
    // signature and file header, 96 for the optional header's fields before the directories, 4 * 8
    // for the four entries ahead of it, 152 together.
    enum { PIECE = 64 * 1024, SECURITY_DIRECTORY = 24 + 96 + 4 * 8 };
    unsigned char* piece = new unsigned char[PIECE];
    bool ok = source.IsSet() && target.IsSet() && piece;
    for (uint64_t done = 0; ok && done < size;) {
        // For 150000 bytes the pieces are 65536, 65536 and 18928 long; a source that ends early
        // fails the copy, as `moved` then falls short of `length`.
        DWORD length = size - done < PIECE ? (DWORD)(size - done) : (DWORD)PIECE, moved = 0;
        ok = ::ReadFile(source, piece, length, &moved, 0) && moved == length;
        DWORD nt = ok && done == 0 && length >= 0x40 ? *(DWORD*)(piece + 0x3C) : 0;
        if (nt && nt + SECURITY_DIRECTORY + 8 <= length) memset(piece + nt + SECURITY_DIRECTORY, 0, 8);
        ok = ok && ::WriteFile(target, piece, length, &moved, 0) && moved == length;
        done += length;
    }
    delete[] piece;
    return ok;
}

}  // namespace

// The update starts from no resources and copies every one but the package: deleting a
// single resource (a null block) is ignored by some implementations, Wine's among them.
bool WriteUninstaller(const String& installerPath, uint64_t imageSize, const String& path,
                      const UninstallRecord& record) {
    if (imageSize ? !CopyImage(installerPath, path, imageSize)
                  : !::CopyFileW(installerPath.c_str(), path.c_str(), FALSE)) {
        ::DeleteFileW(path.c_str());
        return false;
    }
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    Copy copy = {::BeginUpdateResourceW(path.c_str(), TRUE), true};
    if (copy.update) {
        Utf8Text text(record.GetText());
        ::EnumResourceTypesW(GetResourceModule(), CopyType, (LONG_PTR)&copy);
        copy.ok = copy.ok && ::UpdateResourceW(copy.update, UNINSTALL_RECORD_RESOURCE_TYPE,
                                               MAKEINTRESOURCEW(UNINSTALL_RECORD_RESOURCE_ID),
                                               0, (void*)text.c_str(), (DWORD)text.Length());
        // Called after a failure too, with the discard flag set, since it also ends the update;
        // the second test of copy.ok keeps a successful discard from counting as success.
        copy.ok = ::EndUpdateResourceW(copy.update, !copy.ok) && copy.ok;
    }
    if (!copy.ok || !copy.update) ::DeleteFileW(path.c_str());
    return copy.ok && copy.update;
}

RecordState ReadUninstallRecord(HMODULE module, UninstallRecord& record) {
    HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(UNINSTALL_RECORD_RESOURCE_ID),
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
