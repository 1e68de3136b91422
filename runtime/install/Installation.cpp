#include "runtime/install/Installation.h"

#include <windows.h>

#include "framework/ModulePath.h"
#include "framework/Scoped.h"
#include "runtime/install/Shortcut.h"
#include "runtime/install/UninstallSetup.h"
#include "runtime/reader/Package.h"

namespace {

enum {
    CSIDL_DESKTOP_FOLDER = 0,
    CSIDL_PROGRAMS_FOLDER = 2,
    CSIDL_STARTUP_FOLDER = 7,
    MAX_TARGET_PATH = MAX_PATH - 1,
};

// The cause of a failed file operation, in the user's words, from the system's error code.
String Cause(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: case ERROR_USER_MAPPED_FILE:
        return "in use by another program";
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return "the disk is full";
    case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME: case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return "name not allowed";
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: return "the folder is missing";
    case ERROR_WRITE_PROTECT: return "the disk is write-protected";
    case ERROR_NOT_READY: return "the drive is not ready";
    case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY: return "not enough memory";
    }
    return String::Format("system error %lu", error);
}

// Writes bytes to an open file whole: 0, or the system's error code.
DWORD WriteWhole(HANDLE file, const void* bytes, DWORD size) {
    DWORD written = 0;
    if (!::WriteFile(file, bytes, size, &written, 0)) return ::GetLastError();
    return written == size ? 0 : ERROR_DISK_FULL;
}

// Writes a whole text file into a new file; a file left incomplete is removed. 0, or the
// system's error code.
DWORD WriteTextFile(const String& path, const Package::TextFile& text) {
    static const unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
    ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, 0, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, 0));
    if (!file.IsSet()) return ::GetLastError();
    DWORD error = text.utf8Mark ? WriteWhole(file, kUtf8Mark, sizeof kUtf8Mark) : 0;
    if (!error) error = WriteWhole(file, text.bytes, text.size);
    file.Close();
    if (error) ::DeleteFileW(path.c_str());
    return error;
}

void InstallText(const String& folder, const char* name, const Package::TextFile& text,
                 InstallReport& report) {
    if (!text.size) return;
    String path = folder + name;
    DWORD error = WriteTextFile(path, text);
    if (error) report.Add(name, "not written (" + Cause(error) + ")");
    else report.Wrote(RECORD_FILE, path, "Installed: ");
}

String ExtractFailure(ArchiveReader::ExtractResult result, DWORD error) {
    switch (result) {
    case ArchiveReader::EXTRACTED: return String();
    case ArchiveReader::NO_SUCH_ENTRY: return "missing from the package";
    case ArchiveReader::PATH_TOO_LONG: return "path longer than 259 characters, not written";
    case ArchiveReader::CANNOT_CREATE: return "not installed (" + Cause(error) + ")";
    case ArchiveReader::CORRUPT_DATA: return "damaged in the package, not installed";
    case ArchiveReader::WRITE_FAILED:
        return "could not be written completely (" + Cause(error) + "), removed";
    }
    return "not installed";
}

const char* ShortcutFailure(ShortcutResult result) {
    switch (result) {
    case SHORTCUT_NO_FOLDER: return "not made (the folder has no path)";
    case SHORTCUT_FOLDER_FAILED: return "not made (its folder could not be created)";
    case SHORTCUT_FAILED: return "could not be saved";
    default: return 0;
    }
}

// One shortcut to an installed file; a failure is reported under the link's own name.
// A link in a folder of its own (the Start menu's) records that folder too, after it.
void MakeShortcut(const String& path, const String& linkName, const String& folder,
                  const String& description, int csidl, const char* where,
                  InstallReport& report) {
    String link;
    const char* failure = ShortcutFailure(
        CreateShortcut(path, linkName, folder, description, csidl, &link));
    if (failure) {
        report.Add("shortcut " + linkName + where, failure);
        return;
    }
    report.Wrote(RECORD_SHORTCUT, link, "Shortcut: ");
    if (linkName.ReverseFind('\\') >= 0)
        report.GetRecord().Add(RECORD_MENU_FOLDER, link.Left(link.ReverseFind('\\')));
}

}  // namespace

void RunInstallation(const Package& package, const Choices& choices, InstallReport& report) {
    InstallText(choices.destination, "license.txt", package.GetLicenseFile(), report);
    InstallText(choices.destination, "info.txt", package.GetInfoFile(), report);

    // The destination ends with a backslash; the doubled one reads as one. The record
    // and the log name the files in their plain form.
    String folder = choices.destination + "\\";
    for (unsigned i = 0; i < package.GetFileCount(); ++i) {
        const String& name = package.GetFile(i).name;
        String path = folder + name;
        String fileName(name);
        int dot = fileName.ReverseFind('.');
        String baseName = dot >= 0 ? fileName.Left(dot) : fileName;
        String extension = dot >= 0 ? fileName.Mid(dot) : String();

        DWORD error = 0;
        ArchiveReader::ExtractResult result = path.Length() > MAX_TARGET_PATH
            ? ArchiveReader::PATH_TOO_LONG : package.ExtractFile(i, path, &error);
        // A file that is not there gets neither shortcut nor registration.
        if (result != ArchiveReader::EXTRACTED) {
            report.Add(name, ExtractFailure(result, error));
            continue;
        }
        String installed = choices.destination + name;
        report.Wrote(RECORD_FILE, installed, "Installed: ");

        {
            ScopedComInit com;
            if (fileName.EqualsNoCase(package.GetExeName())) {
                if (choices.desktopShortcut)
                    MakeShortcut(path, baseName, folder, baseName, CSIDL_DESKTOP_FOLDER,
                                 " on the desktop", report);
                if (choices.startupShortcut)
                    MakeShortcut(path, baseName, folder, baseName, CSIDL_STARTUP_FOLDER,
                                 " in the Startup folder", report);
            }
            if (extension.EqualsNoCase(".exe") && choices.startMenuShortcut)
                MakeShortcut(path, package.GetProductName() + "\\" + baseName, folder, baseName,
                             CSIDL_PROGRAMS_FOLDER, " in the Start menu", report);
        }

        if (!extension.EqualsNoCase(".dll") && !extension.EqualsNoCase(".ocx")) continue;
        ServerRegistration registration = RegisterComServer(path);
        if (registration == REGISTRATION_STARTED)
            report.Wrote(RECORD_SERVER, installed, "Registration started: ");
        else if (registration == REGISTRATION_NOT_STARTED)
            report.Add(name, "installed, but its registration could not be started");
    }
}

void Install(const Package& package, const Choices& choices, InstallReport& report) {
    const String& name = package.GetProductName();
    InstallLog& log = report.Log();
    log.Line("Installing ", name, " into ", choices.destination);
    String folder = choices.destination.Left(choices.destination.Length() - 1);
    UninstallRecord& record = report.GetRecord();
    record.Add(RECORD_PRODUCT, name);
    record.Add(RECORD_DESTINATION, folder);
    RunInstallation(package, choices, report);

    String mainProgram = choices.destination + package.GetExeName();
    if (!record.Contains(RECORD_FILE, mainProgram)) mainProgram.Empty();
    SetUpUninstall(GetModulePath(0), package.GetAppendedAt(), name, folder, mainProgram, report);
    log.Line(report.IsEmpty() ? "Installed" : "Installed with failures");
}
