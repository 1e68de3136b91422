#pragma once
#include <string>
#include <vector>

// Reads back what an installer carries, with minizip's reader: the package resource
// IDR_EXE/130 of language 0, or the package after the image that the resource IDR_EXE/131
// locates, and the entries of its archive.
struct PackageEntry {
    std::string name;        // the stored bytes
    std::string content;
    unsigned flags;          // general-purpose bits
};

// False when the installer has no package resource or its archive cannot be read.
bool ReadInstallerPackage(const std::string& installer, std::vector<PackageEntry>& entries,
                          unsigned* archiveSize = 0, bool* appended = 0);
