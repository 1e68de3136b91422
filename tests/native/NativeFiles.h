#pragma once
// Files for the native tests: fresh folders, whole-file reads and writes, and the package
// of an installer read back with minizip's reader (and liblzma for .xz entries).
#include <stdint.h>

#include <string>
#include <vector>

namespace native {

std::string FreshFolder(const std::string& name);   // ends with "/"
bool Write(const std::string& path, const std::string& bytes);
std::string Read(const std::string& path);
bool Exists(const std::string& path);
void SetTimes(const std::string& path, int64_t modified, int64_t accessed);

struct Entry {
    std::string name, content;
    unsigned method, versionMadeBy, flags;
    unsigned long externalAttributes, dosDate;
    std::vector<uint32_t> times;   // the local "UT" field: modified, accessed, created
};

// The ZIP archive inside an installer, found by its end record and read with minizip's
// unzip; false when there is none or it cannot be read whole.
bool ReadPackage(const std::string& installer, std::vector<Entry>& entries);

}  // namespace native
