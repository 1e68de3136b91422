/*
 * Makes installer packages for the engine tests and gives them small file helpers. The entries are
 * written to a temporary zip with minizip and read back as bytes, with the serialized
 * configuration as first entry when one is given. ResourcePackage puts those bytes into a copy of
 * a host DLL and makes it the program-wide resource module, so it must stay alive while a test
 * opens and installs the package, and two of them at once would displace each other.
 */
#include "TestPackage.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "zip.h"
#include "package/EntryCompressor.h"
#include "package/XzBlock.h"

namespace {

// Low byte first: 0x1234 in 2 bytes becomes 34 12.
void PutLittle(std::string& out, unsigned long value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += (char)((value >> (8 * i)) & 0xFF);
}

// Extended timestamp field: tag, 2-byte length, flag byte, then 4 bytes for each flagged time in
// the order write, access, creation. Flags 5 give 1 + 4 + 4 = 9 data bytes, 13 with tag and
// length.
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

// The bytes of one string as an entry source.
class StringSource : public EntrySource {
public:
    // Keeps a reference, so the string must outlive the source. Read checks no bounds; XzStreamOf
    // asks only for ranges inside the data.
    explicit StringSource(const std::string& data) : m_data(data) {}
    bool Read(int, uint64_t offset, void* buffer, uint32_t length) {
        memcpy(buffer, m_data.data() + offset, length);
        return true;
    }

private:
    const std::string& m_data;
};

// The .xz stream of `data` as the builder writes it.
std::string XzStreamOf(const std::string& data, bool x86) {
    unsigned char header[XZ_STREAM_HEADER_SIZE];
    XzStreamHeader(header);
    std::string stream((const char*)header, sizeof header);
    StringSource source(data);
    XzIndex index;
    // The last block takes what remains: data of two and a half block sizes makes three blocks,
    // and empty data makes none.
    for (size_t at = 0; at < data.size(); at += XZ_BLOCK_SIZE) {
        uint32_t length = (uint32_t)std::min<size_t>(data.size() - at, XZ_BLOCK_SIZE);
        ByteBuffer block;
        uint32_t unpadded = 0, crc = 0;
        EncodeXzBlock(&source, 0, at, length, x86, 0, block, &unpadded, &crc);
        stream.append((const char*)block.Data(), block.Size());
        // The index needs each block's unpadded and plain size, in the order the blocks were
        // appended.
        index.AddBlock(unpadded, length);
    }
    ByteBuffer end;
    index.Finish(end);
    return stream.append((const char*)end.Data(), end.Size());
}

// The casts stop bytes from 0x80 up turning negative: 80 01 reads as 0x180, 384.
unsigned Field16(const std::string& b, size_t at) {
    return (unsigned char)b[at] | ((unsigned char)b[at + 1] << 8);
}
uint32_t Field32(const std::string& b, size_t at) {
    return Field16(b, at) | ((uint32_t)Field16(b, at + 2) << 16);
}

// Sets the method of entry `index` in its local and central header.
void SetMethod(std::string& archive, size_t index, unsigned method) {
    // Searched from the back, since the end record follows all entry data, which could hold the
    // same four bytes. The central directory's offset is 16 bytes into it.
    size_t end = archive.rfind(std::string("PK\5\6", 4));
    size_t central = Field32(archive, end + 16);
    // A central header is 46 fixed bytes plus name, extra field and comment. With an 8-byte name
    // and nothing else, the next one starts 54 bytes on.
    for (size_t i = 0; i < index; ++i)
        central += 46 + Field16(archive, central + 28) + Field16(archive, central + 30)
                 + Field16(archive, central + 32);
    size_t local = Field32(archive, central + 42);
    // The two headers hold the method at different offsets, 8 and 10, and must agree.
    archive[local + 8] = archive[central + 10] = (char)method;
    archive[local + 9] = archive[central + 11] = (char)(method >> 8);
}

}  // namespace

Bytes WriteArchive(const std::vector<TestEntry>& entries) {
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // This call also creates the file, so the name is taken until DeleteFileA below.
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
        // minizip writes no .xz entry: it is written as raw stored data, its method set after.
        bool xz = e.method == 95;
        // The extra blocks go to the local header only; the central one gets none. Raw mode is on
        // for .xz alone, and the negative window size makes deflate data without a zlib header.
        zipOpenNewFileInZip4(zip, e.name.c_str(), &info, local.data(), (uInt)local.size(), 0,
                             0, 0, xz ? 0 : e.method, e.method == 8 ? 8 : 0, xz, -MAX_WBITS, 8,
                             0, 0, 0, e.versionMadeBy, 0);
        if (xz) {
            // The x86 choice depends on a lower-case ".dll" anywhere in the name: "a.dll" gets it,
            // "A.DLL" does not.
            std::string stream = XzStreamOf(e.data, e.name.find(".dll") != std::string::npos);
            zipWriteInFileInZip(zip, stream.data(), (unsigned)stream.size());
            // In raw mode minizip sees only the packed stream, so the plain size and checksum must
            // be given here.
            zipCloseFileInZipRaw(zip, (uLong)e.data.size(),
                                 crc32(0, (const Bytef*)e.data.data(), (uInt)e.data.size()));
        } else {
            zipWriteInFileInZip(zip, e.data.data(), (unsigned)e.data.size());
            zipCloseFileInZip(zip);
        }
    }
    // The central directory is written by this call, so reading the file and setting methods have
    // to come after it.
    zipClose(zip, 0);
    std::string content = ReadWholeFile(path);
    DeleteFileA(path);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].method == 95) SetMethod(content, i, 95);
    return Bytes(content.begin(), content.end());
}

// The record is an array the caller must free; its length is passed along because it may contain
// zero bytes.
std::string RecordBytes(const PackageConfig& config) {
    unsigned size = 0;
    unsigned char* record = SerializePackageConfig(config, false, &size);
    std::string bytes((const char*)record, size);
    delete[] record;
    return bytes;
}

// The record goes in front and shifts the entries by one. It is not part of the configuration's
// FileCount.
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

// Each early return leaves m_module NULL and the resource module unchanged.
ResourcePackage::ResourcePackage(const Bytes& archive) : m_module(NULL) {
    // Process id and serial keep packages apart, both between test programs running together and
    // within one: the third of process 4120 is package-4120-3.dll.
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
    // Null data of size 0, as for an empty archive, removes the resource instead of storing an
    // empty one.
    UpdateResourceA(update, "IDR_EXE", MAKEINTRESOURCEA(130), 0,
                    archive.empty() ? NULL : (void*)&archive[0], (DWORD)archive.size());
    // FALSE commits the change; the file must be complete before it is loaded below.
    if (!EndUpdateResourceA(update, FALSE)) return;
    // Mapped as data only, so none of the DLL's code runs.
    m_module = LoadLibraryExA(m_path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (m_module) SetResourceModule(m_module);
}

ResourcePackage::~ResourcePackage() {
    // The order matters: the module is withdrawn before it is unloaded, and unloaded before its
    // file is deleted, as a mapped file cannot be.
    SetResourceModule(NULL);
    if (m_module) FreeLibrary(m_module);
    DeleteFileA(m_path.c_str());
}

// The outcome of RunInstallation is dropped, so failures must be read from the report. The choices
// come by value, so the caller's destination stays as it was.
bool InstallPackage(const std::string& folder, Choices choices, InstallReport& report) {
    Package package;
    if (!package.Open()) return false;
    choices.destination = (folder + "\\").c_str();
    RunInstallation(package, choices, report);
    return true;
}

// Empties a folder of the same name from an earlier call. The path comes back without a trailing
// backslash.
std::string TestFolder(const char* name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + name;
    RemoveTree(folder);
    CreateDirectoryA(folder.c_str(), NULL);
    return folder;
}

// Works from the inside out, since RemoveDirectoryA takes only empty folders. A missing folder is
// no error.
void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = folder + "\\" + name;
            // A read-only file could not be deleted otherwise.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else DeleteFileA(path.c_str());
        } while (FindNextFileA(search, &found));
        // An open search would keep the folder from being removed.
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

// A file that cannot be opened gives the same empty string as an empty file. Write sharing lets it
// read a file that another handle is still writing.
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

// Replaces earlier content, and counts a partial write as a failure.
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

// True for folders too, which the shortcut and rollback tests rely on.
bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ProgramFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string folder = path;
    // The + 1 keeps the backslash, so a file name can be appended directly: "C:\t\run.exe" gives
    // "C:\t\".
    return folder.substr(0, folder.rfind('\\') + 1);
}
