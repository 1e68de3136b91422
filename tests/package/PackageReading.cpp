#include "PackageReading.h"

#include <windows.h>

#include "package/PackageFormat.h"
#include "TestFiles.h"
#include "unzip.h"

static bool ReadArchiveFile(const std::string& path, std::vector<PackageEntry>& entries) {
    unzFile zip = unzOpen(path.c_str());
    if (!zip) return false;
    bool ok = true;
    for (int status = unzGoToFirstFile(zip); ok && status == UNZ_OK; status = unzGoToNextFile(zip)) {
        PackageEntry entry;
        char name[MAX_PATH];
        unz_file_info info;
        ok = unzGetCurrentFileInfo(zip, &info, name, sizeof(name), 0, 0, 0, 0) == UNZ_OK
          && unzOpenCurrentFile(zip) == UNZ_OK;
        if (!ok) break;
        entry.name = name;
        entry.flags = info.flag;
        entry.content.resize(info.uncompressed_size);
        int read = info.uncompressed_size
            ? unzReadCurrentFile(zip, &entry.content[0], info.uncompressed_size) : 0;
        ok = read == (int)info.uncompressed_size && unzCloseCurrentFile(zip) == UNZ_OK;
        entries.push_back(entry);
    }
    unzClose(zip);
    return ok;
}

bool ReadInstallerPackage(const std::string& installer, std::vector<PackageEntry>& entries,
                          unsigned* archiveSize) {
    entries.clear();
    HMODULE module = ::LoadLibraryExA(installer.c_str(), 0, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return false;
    HRSRC resource = ::FindResourceExA(module, PACKAGE_RESOURCE_TYPE,
        MAKEINTRESOURCEA(PACKAGE_RESOURCE_ID), PACKAGE_RESOURCE_LANGUAGE);
    std::string archive;
    if (resource) {
        const char* bytes = (const char*)::LockResource(::LoadResource(module, resource));
        if (bytes) archive.assign(bytes, ::SizeofResource(module, resource));
    }
    ::FreeLibrary(module);
    if (archive.empty()) return false;
    if (archiveSize) *archiveSize = (unsigned)archive.size();
    std::string copy = installer + ".package.zip";
    bool ok = testfiles::Write(copy, archive) && ReadArchiveFile(copy, entries);
    ::DeleteFileA(copy.c_str());
    return ok;
}
