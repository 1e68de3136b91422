#include "UninstallSetup.h"

#include <windows.h>

#include "framework/Scoped.h"

#include "runtime/install/UninstallRegistration.h"
#include "runtime/install/UninstallerImage.h"

namespace {

bool Exists(const String& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The items of the folder's earlier uninstaller for the same product that still exist.
void MergeEarlierRecord(const String& uninstaller, const String& productName,
                        UninstallRecord& record) {
    ScopedLibrary image(::LoadLibraryExW(uninstaller.c_str(), 0, LOAD_LIBRARY_AS_DATAFILE));
    if (!image.IsSet()) return;
    UninstallRecord earlier;
    if (ReadUninstallRecord(image, earlier) == RECORD_READ
        && earlier.Find(RECORD_PRODUCT).EqualsNoCase(productName)) {
        RecordReader reader(earlier);
        char kind;
        String item;
        while (reader.Next(kind, item))
            if ((kind == RECORD_FILE || kind == RECORD_SHORTCUT || kind == RECORD_MENU_FOLDER
                 || kind == RECORD_FOLDER || kind == RECORD_SERVER) && Exists(item))
                record.Add(kind, item);
    }
}

// "1.2.3.4" from the program's version resource; empty without one.
String ProgramVersion(const String& program) {
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
    char* block = size ? new char[size] : 0;
    String version;
    VS_FIXEDFILEINFO* info = 0;
    UINT length = 0;
    if (block && ::GetFileVersionInfoW(program.c_str(), 0, size, block)
        && ::VerQueryValueW(block, L"\\", (void**)&info, &length) && length >= sizeof *info)
        version = String::Format("%u.%u.%u.%u", HIWORD(info->dwFileVersionMS),
                                 LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
                                 LOWORD(info->dwFileVersionLS));
    delete[] block;
    return version;
}

// The file's size, 0 when it cannot be read.
unsigned long long FileSize(const String& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return ((unsigned long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

// What the recorded files and the uninstaller take on disk, in kilobytes rounded up.
DWORD SizeInKb(const UninstallRecord& record, const String& uninstaller) {
    unsigned long long bytes = FileSize(uninstaller);
    RecordReader reader(record);
    char kind;
    String item;
    while (reader.Next(kind, item))
        if (kind == RECORD_FILE) bytes += FileSize(item);
    return (DWORD)((bytes + 1023) / 1024);
}

}  // namespace

void SetUpUninstall(const String& installerPath, uint64_t imageSize, const String& productName,
                    const String& folder, const String& mainProgram, InstallReport& report) {
    UninstallRecord& record = report.GetRecord();
    InstallLog& log = report.Log();
    // Windows 95, 98 and ME cannot update an executable's resources: no uninstaller there,
    // and so no key that would name one.
    if (::GetVersion() & 0x80000000) {
        log.Line("No uninstaller: this version of Windows cannot write one");
        return;
    }
    UninstallEntry entry;
    String& uninstaller = entry.uninstaller;   // where the key names it too
    uninstaller = folder + "\\" UNINSTALLER_NAME;
    MergeEarlierRecord(uninstaller, productName, record);

    if (!WriteUninstaller(installerPath, imageSize, uninstaller, record)) {
        report.Add(UNINSTALLER_NAME, "not written, the product cannot be removed by it");
        return;
    }
    log.Line("Uninstaller written: ", uninstaller);

    // The key last, so that it names an uninstaller that is there, and its size.
    entry.productName = productName;
    entry.installLocation = folder;
    entry.displayIcon = mainProgram;
    if (!mainProgram.IsEmpty()) entry.displayVersion = ProgramVersion(mainProgram);
    entry.estimatedSizeKb = SizeInKb(record, uninstaller);
    HKEY root = RegisterUninstaller(entry);
    if (root)
        log.Line("Registered for Add/Remove Programs: ", RootName(root), "\\",
                 UninstallKeyPath(productName));
    else
        report.Add("Add/Remove Programs entry", "could not be written");
}
