/*
 * Opens an installer as a data file, takes the zip archive out of it and lists the entries with
 * minizip. The archive is either a resource or a range of the file given by a location record, and
 * an installer with both is refused. As minizip opens archives by path, the bytes pass through a
 * temporary copy beside the installer.
 */
#include "PackageReading.h"

#include <windows.h>

#include "package/PackageFormat.h"
#include "package/PackageLocation.h"
#include "TestFiles.h"
#include "unzip.h"

// Stops at the first entry that fails; those read before it stay in the vector.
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
        // minizip compares the CRC when a fully read entry is closed, so damaged content fails
        // here too.
        ok = read == (int)info.uncompressed_size && unzCloseCurrentFile(zip) == UNZ_OK;
        entries.push_back(entry);
    }
    unzClose(zip);
    return ok;
}

// Returns a copy, which stays valid after the module is freed. A missing resource gives an empty
// string.
static std::string ResourceBytes(HMODULE module, unsigned id) {
    HRSRC resource = ::FindResourceExA(module, PACKAGE_RESOURCE_TYPE, MAKEINTRESOURCEA(id),
                                       PACKAGE_RESOURCE_LANGUAGE);
    const char* bytes = resource ? (const char*)::LockResource(::LoadResource(module, resource)) : 0;
    return bytes ? std::string(bytes, ::SizeofResource(module, resource)) : std::string();
}

bool ReadInstallerPackage(const std::string& installer, std::vector<PackageEntry>& entries,
                          unsigned* archiveSize, bool* appended) {
    entries.clear();
    HMODULE module = ::LoadLibraryExA(installer.c_str(), 0, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return false;
    std::string archive = ResourceBytes(module, PACKAGE_RESOURCE_ID);
    std::string record = ResourceBytes(module, PACKAGE_LOCATION_RESOURCE_ID);
    ::FreeLibrary(module);
    if (!archive.empty() && !record.empty()) return false;   // one or the other
    PackageLocation location;
    if (!record.empty()) {
        if (!ParsePackageLocation((const unsigned char*)record.data(), (unsigned)record.size(),
                                  location))
            return false;
        archive = testfiles::Read(installer);
        // Checked first because substr would silently shorten a range that runs past the end.
        if (location.offset + location.length > archive.size()) return false;
        archive = archive.substr((size_t)location.offset, (size_t)location.length);
    }
    if (appended) *appended = !record.empty();
    if (archive.empty()) return false;
    if (archiveSize) *archiveSize = (unsigned)archive.size();
    std::string copy = installer + ".package.zip";
    bool ok = testfiles::Write(copy, archive) && ReadArchiveFile(copy, entries);
    ::DeleteFileA(copy.c_str());
    return ok;
}
