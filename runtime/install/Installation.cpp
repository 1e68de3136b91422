#include "runtime/install/Installation.h"

#include <windows.h>

#include "framework/ModulePath.h"
#include "framework/Scoped.h"
#include "runtime/install/Rollback.h"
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

// A failure and its cause in brackets: "not written (access denied)".
String WithCause(const char* failure, DWORD error) {
    String text = failure;
    text += " (";
    text += Cause(error);
    text += ")";
    return text;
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

// Writes a text file into the folder, the file that was there set aside first. False when
// the progress stops the run.
bool InstallText(const String& folder, const char* name, const Package::TextFile& text,
                 Rollback& rollback, InstallReport& report, InstallProgress* progress) {
    if (!text.size) return true;
    String path = folder + name;
    unsigned size = text.FileSize();
    if (progress) progress->FileStarted(name, size);
    DWORD error = rollback.BeforeWrite(path);
    if (!error && (error = WriteTextFile(path, text)) != 0) rollback.WriteFailed();
    if (error) report.Add(name, WithCause("not written", error));
    else report.Wrote(RECORD_FILE, path, "Installed: ");
    return !progress || progress->Written(size);
}

// Writes shipped file i to `path` (`plainPath` names it with one backslash), the file that
// was there set aside first and put back when the write fails.
ArchiveReader::ExtractResult InstallFile(const Package& package, unsigned i, const String& path,
                                         const String& plainPath, Rollback& rollback,
                                         InstallProgress* progress, DWORD& error) {
    if (path.Length() > MAX_TARGET_PATH) return ArchiveReader::PATH_TOO_LONG;
    if ((error = rollback.BeforeWrite(plainPath)) != 0) return ArchiveReader::CANNOT_CREATE;
    ArchiveReader::ExtractResult result = package.ExtractFile(i, path, &error, progress);
    if (result != ArchiveReader::EXTRACTED) rollback.WriteFailed();
    return result;
}

String ExtractFailure(ArchiveReader::ExtractResult result, DWORD error) {
    switch (result) {
    case ArchiveReader::EXTRACTED: return String();
    case ArchiveReader::NO_SUCH_ENTRY: return "missing from the package";
    case ArchiveReader::PATH_TOO_LONG: return "path longer than 259 characters, not written";
    case ArchiveReader::CANNOT_CREATE: return WithCause("not installed", error);
    case ArchiveReader::CORRUPT_DATA: return "damaged in the package, not installed";
    case ArchiveReader::WRITE_FAILED:
        return WithCause("could not be written completely", error) + ", removed";
    case ArchiveReader::STOPPED: break;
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
        String shortcut = "shortcut ";
        shortcut += linkName;
        shortcut += where;
        report.Add(shortcut, failure);
        return;
    }
    report.Wrote(RECORD_SHORTCUT, link, "Shortcut: ");
    if (linkName.ReverseFind('\\') >= 0)
        report.GetRecord().Add(RECORD_MENU_FOLDER, link.Left(link.ReverseFind('\\')));
}

// The shortcuts and the registration of one installed file.
void FinishFile(const Package& package, const Choices& choices, const String& name,
                InstallReport& report) {
    // The destination ends with a backslash; the doubled one reads as one.
    String folder = choices.destination + "\\";
    String path = folder + name;
    // The main program and the shortcuts are the top level's; a tree's own programs get
    // none.
    if (name.ReverseFind('\\') < 0) {
        ScopedComInit com;
        int dot = name.ReverseFind('.');
        String baseName = name.Left(dot >= 0 ? dot : name.Length());
        if (name.EqualsNoCase(package.GetExeName())) {
            if (choices.desktopShortcut)
                MakeShortcut(path, baseName, folder, baseName, CSIDL_DESKTOP_FOLDER,
                             " on the desktop", report);
            if (choices.startupShortcut)
                MakeShortcut(path, baseName, folder, baseName, CSIDL_STARTUP_FOLDER,
                             " in the Startup folder", report);
        }
        if (HasExtension(name, L".exe") && choices.startMenuShortcut)
            MakeShortcut(path, package.GetProductName() + "\\" + baseName, folder, baseName,
                         CSIDL_PROGRAMS_FOLDER, " in the Start menu", report);
    }

    if (!HasExtension(name, L".dll") && !HasExtension(name, L".ocx")) return;
    ServerRegistration registration = RegisterComServer(path);
    if (registration == REGISTRATION_STARTED)
        report.Wrote(RECORD_SERVER, choices.destination + name, "Registration started: ");
    else if (registration == REGISTRATION_NOT_STARTED)
        report.Add(name, "installed, but its registration could not be started");
}

// The folders that the destination's preparation made, outermost first, so that a
// rollback removes the innermost first.
void AddCreatedFolders(const String& destination, unsigned count, Rollback& rollback) {
    for (unsigned level = count; level > 0; --level) {
        String folder = destination.Left(destination.Length() - 1);
        for (unsigned up = 1; up < level; ++up) folder = folder.Left(folder.ReverseFind('\\'));
        rollback.AddCreatedFolder(folder);
    }
}

// The folders of an entry's path below the destination, outermost first, and for an
// empty folder's entry the folder itself; each is recorded, so that the uninstaller can
// try to remove it, and one that this run made goes again in a rollback. A folder that
// cannot be made shows as its files' failure. `last` is the folder the previous entry
// lay in: the entries come sorted, so most share it.
void MakeTreeFolders(const String& destination, const ArchiveEntry& entry, String& last,
                     Rollback& rollback, InstallReport& report) {
    const String& name = entry.name;
    String folder = name.Left(entry.folder ? name.Length() : name.ReverseFind('\\') + 1);
    if (folder == last) return;
    last = folder;
    for (int i = 1; i <= name.Length(); ++i) {
        if (i < name.Length() ? name[i] != '\\' : !entry.folder) continue;
        String path = destination + name.Left(i);
        if (report.GetRecord().Contains(RECORD_FOLDER, path)) continue;
        DWORD error = ::CreateDirectoryW(path.c_str(), 0) ? 0 : ::GetLastError();
        if (!error) rollback.AddCreatedFolder(path);
        DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            report.Wrote(RECORD_FOLDER, path, "Folder: ");
        else if (i == name.Length())
            report.Add(name, WithCause("not made", error ? error : ERROR_ALREADY_EXISTS));
    }
}

}  // namespace

bool HasExtension(const String& name, const WideChar* extension) {
    int length = 0;
    while (extension[length]) ++length;
    int at = name.Length() - length;
    return at >= 0 && String::EqualNoCase(name.c_str() + at, length, extension, length);
}

// Two phases: the files, which a stop undoes, then the short steps that act beyond the
// destination (shortcuts, registrations), which are not asked to stop, so that nothing of
// them ever needs undoing.
bool RunInstallation(const Package& package, const Choices& choices, InstallReport& report,
                     InstallProgress* progress) {
    Rollback rollback;
    AddCreatedFolders(choices.destination, choices.createdFolders, rollback);
    unsigned count = package.GetFileCount();
    bool* installed = new bool[count + 1];
    bool going = installed != 0
        && InstallText(choices.destination, "license.txt", package.GetLicenseFile(), rollback,
                       report, progress)
        && InstallText(choices.destination, "info.txt", package.GetInfoFile(), rollback,
                       report, progress);

    // The destination ends with a backslash; the doubled one reads as one. The record
    // and the log name the files in their plain form.
    String folder = choices.destination + "\\";
    String lastFolder;
    for (unsigned i = 0; going && i < count; ++i) {
        installed[i] = false;
        const ArchiveEntry& file = package.GetFile(i);
        const String& name = file.name;
        MakeTreeFolders(choices.destination, file, lastFolder, rollback, report);
        if (file.folder) continue;
        String path = folder + name;
        String plainPath = choices.destination + name;
        if (progress) progress->FileStarted(name, (unsigned)file.uncompressedSize);

        DWORD error = 0;
        ArchiveReader::ExtractResult result =
            InstallFile(package, i, path, plainPath, rollback, progress, error);
        if (result == ArchiveReader::STOPPED) going = false;
        else if (result != ArchiveReader::EXTRACTED) report.Add(name, ExtractFailure(result, error));
        else installed[i] = true;
        if (installed[i]) report.Wrote(RECORD_FILE, plainPath, "Installed: ");
    }
    if (going && progress) going = progress->MayFinish();
    if (!going) {
        report.ClearFailures();
        rollback.RollBack(report);
        delete[] installed;
        return false;
    }
    rollback.Commit();

    // A file that is not there gets neither shortcut nor registration.
    for (unsigned i = 0; i < count; ++i)
        if (installed[i]) FinishFile(package, choices, package.GetFile(i).name, report);
    delete[] installed;
    return true;
}

bool Install(const Package& package, const Choices& choices, InstallReport& report,
             InstallProgress* progress) {
    const String& name = package.GetProductName();
    InstallLog& log = report.Log();
    log.Line("Installing ", name, " into ", choices.destination);
    String folder = choices.destination.Left(choices.destination.Length() - 1);
    UninstallRecord& record = report.GetRecord();
    record.Add(RECORD_PRODUCT, name);
    record.Add(RECORD_DESTINATION, folder);
    if (!RunInstallation(package, choices, report, progress)) return false;

    String mainProgram = choices.destination + package.GetExeName();
    if (!record.Contains(RECORD_FILE, mainProgram)) mainProgram.Empty();
    SetUpUninstall(GetModulePath(0), package.GetAppendedAt(), name, folder, mainProgram, report);
    log.Line(report.IsEmpty() ? "Installed" : "Installed with failures");
    return true;
}
