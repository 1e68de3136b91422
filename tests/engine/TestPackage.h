#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "framework/ResourceModule.h"
#include "package/PackageConfig.h"
#include "runtime/install/Installation.h"
#include "runtime/reader/Package.h"

typedef std::vector<unsigned char> Bytes;

// One entry of a test archive, written by minizip's zip (an independent writer, so that
// a test can give any header value a package may carry, damaged ones included).
struct TestEntry {
    TestEntry(const std::string& entryName, const std::string& content)
        : name(entryName), data(content), method(8), versionMadeBy(0x0B17),
          externalAttributes(0x81800000), dosDate(0x52310000), timeFlags(7),
          writeTime(1600000000), accessTime(1600086400), creationTime(1500000000) {}

    std::string name;
    std::string data;
    int method;                      // 0 stored, 8 deflated, 95 .xz (XzStreamOf)
    unsigned versionMadeBy;
    unsigned long externalAttributes;
    unsigned long dosDate;           // date in the high word
    unsigned timeFlags;              // "UT" flags; 0 writes no local "UT" block
    unsigned writeTime, accessTime, creationTime;  // seconds since 1970
};

// The config serialized as the package record, the content of entry 0.
std::string RecordBytes(const PackageConfig& config);

// The record as entry 0, then the given entries.
Bytes WriteArchive(const PackageConfig& config, const std::vector<TestEntry>& entries);
Bytes WriteArchive(const std::vector<TestEntry>& entries);

PackageConfig MakeConfig(const char* product, unsigned fileCount);

// A package resource ("IDR_EXE"/130) in a copy of a small library, loaded as data and
// made the resource module, as if it were the installer's own image. Undone on
// destruction.
class ResourcePackage {
public:
    explicit ResourcePackage(const Bytes& archive);
    ~ResourcePackage();
    bool IsLoaded() const { return m_module != NULL; }
    // The library file that carries the package.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    HMODULE m_module;
};

// Opens the package of the resource module and installs it into `folder` (given without
// its trailing backslash, which the choices get as the Destination page stores it) with
// the tasks of `choices`. False when the package does not open.
bool InstallPackage(const std::string& folder, Choices choices, InstallReport& report);

// Folders and files of the test prefix.
std::string TestFolder(const char* name);       // a fresh, empty folder under Temp
std::string ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);
std::string ProgramFolder();                    // the test program's folder, with "\"
// Removes a folder with everything in it, read-only files included.
void RemoveTree(const std::string& folder);
