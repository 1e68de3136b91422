#include "TestPackage.h"

#include <stdio.h>

#include "zip.h"

namespace {

void PutLittle(std::string& out, unsigned long value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += (char)((value >> (8 * i)) & 0xFF);
}

std::string TimesBlock(const TestEntry& entry) {
    std::string data;
    data += (char)entry.timeFlags;
    if (entry.timeFlags & 1) PutLittle(data, entry.writeTime, 4);
    if (entry.timeFlags & 2) PutLittle(data, entry.accessTime, 4);
    if (entry.timeFlags & 4) PutLittle(data, entry.creationTime, 4);
    std::string block = "UT";
    PutLittle(block, data.size(), 2);
    return block + data;
}

}  // namespace

Bytes WriteArchive(const std::vector<TestEntry>& entries) {
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "zip", 0, path);
    zipFile zip = zipOpen(path, APPEND_STATUS_CREATE);
    if (!zip) return Bytes();
    for (size_t i = 0; i < entries.size(); ++i) {
        const TestEntry& e = entries[i];
        zip_fileinfo info;
        ZeroMemory(&info, sizeof info);
        info.dosDate = e.dosDate;
        info.external_fa = e.externalAttributes;
        // An unrelated block first, which the reader must step over.
        std::string local = std::string("\x0A\x00\x04\x00zzzz", 8);
        if (e.timeFlags) local += TimesBlock(e);
        zipOpenNewFileInZip4(zip, e.name.c_str(), &info, local.data(), (uInt)local.size(), 0,
                             0, 0, e.method, e.method ? 8 : 0, 0, -MAX_WBITS, 8, 0, 0, 0,
                             e.versionMadeBy, 0);
        zipWriteInFileInZip(zip, e.data.data(), (unsigned)e.data.size());
        zipCloseFileInZip(zip);
    }
    zipClose(zip, 0);
    std::string content = ReadWholeFile(path);
    DeleteFileA(path);
    return Bytes(content.begin(), content.end());
}

std::string RecordBytes(const PackageConfig& config) {
    unsigned size = 0;
    unsigned char* record = SerializePackageConfig(config, false, &size);
    std::string bytes((const char*)record, size);
    delete[] record;
    return bytes;
}

Bytes WriteArchive(const PackageConfig& config, const std::vector<TestEntry>& entries) {
    std::vector<TestEntry> all(1, TestEntry("file.dat", RecordBytes(config)));
    all.insert(all.end(), entries.begin(), entries.end());
    return WriteArchive(all);
}

PackageConfig MakeConfig(const char* product, unsigned fileCount) {
    PackageConfig config;
    config.ProductName = product;
    config.TargetOsMask = 0x80;
    config.FileCount = fileCount;
    return config;
}

ResourcePackage::ResourcePackage(const Bytes& archive) : m_module(NULL) {
    static int serial = 0;
    char name[64];
    sprintf(name, "package-%lu-%d.dll", GetCurrentProcessId(), ++serial);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    m_path = std::string(temp) + name;
    if (!CopyFileA((ProgramFolder() + "engine_package_host.dll").c_str(), m_path.c_str(), FALSE))
        return;
    HANDLE update = BeginUpdateResourceA(m_path.c_str(), FALSE);
    if (!update) return;
    UpdateResourceA(update, "IDR_EXE", MAKEINTRESOURCEA(130), 0,
                    archive.empty() ? NULL : (void*)&archive[0], (DWORD)archive.size());
    if (!EndUpdateResourceA(update, FALSE)) return;
    m_module = LoadLibraryExA(m_path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (m_module) SetResourceModule(m_module);
}

ResourcePackage::~ResourcePackage() {
    SetResourceModule(NULL);
    if (m_module) FreeLibrary(m_module);
    DeleteFileA(m_path.c_str());
}

bool InstallPackage(const std::string& folder, Choices choices, InstallReport& report) {
    Package package;
    if (!package.Open()) return false;
    choices.destination = (folder + "\\").c_str();
    RunInstallation(package, choices, report);
    return true;
}

std::string TestFolder(const char* name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + name;
    RemoveTree(folder);
    CreateDirectoryA(folder.c_str(), NULL);
    return folder;
}

void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = folder + "\\" + name;
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else DeleteFileA(path.c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

std::string ReadWholeFile(const std::string& path) {
    std::string content;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return content;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, NULL) && read) content.append(buffer, read);
    CloseHandle(file);
    return content;
}

bool WriteWholeFile(const std::string& path, const std::string& content) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, content.data(), (DWORD)content.size(), &written, NULL)
           && written == content.size();
    CloseHandle(file);
    return ok;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ProgramFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.rfind('\\') + 1);
}
