#include "runtime/install/Destination.h"

#include <windows.h>

#include "framework/MakeSurePathExists.h"
#include "runtime/install/KnownFolders.h"
#include "runtime/install/MainProgramImage.h"
#include "runtime/reader/Package.h"

namespace {

bool IsLetter(WideChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "X:\" or "\\server\share": a path that does not depend on the current folder or drive.
bool IsAbsoluteFolderPath(const WideChar* path) {
    if (IsLetter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
    if (path[0] != '\\' || path[1] != '\\') return false;
    const WideChar* server = path + 2;
    const WideChar* share = server;
    while (*share && *share != '\\') ++share;
    return share > server && share[0] == '\\' && share[1] && share[1] != '\\';
}

// The path without its trailing backslash, as a file of that name would be named.
String WithoutTrailingBackslash(const String& path) {
    int length = path.Length();
    return path.Left(length > 0 && path[length - 1] == '\\' ? length - 1 : length);
}

// The free bytes of the drive that holds the deepest existing folder of the path.
bool FreeSpaceFor(const String& folder, unsigned long long& freeBytes) {
    String probe = WithoutTrailingBackslash(folder);
    for (;;) {
        DWORD attributes = ::GetFileAttributesW(probe.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ULARGE_INTEGER available;
            if (!::GetDiskFreeSpaceExW((probe + "\\").c_str(), &available, 0, 0)) return false;
            freeBytes = available.QuadPart;
            return true;
        }
        int cut = probe.ReverseFind('\\');
        if (cut <= 0) return false;
        probe = probe.Left(cut);
    }
}

}  // namespace

DestinationCheck CheckDestination(const String& folder, unsigned long long neededBytes) {
    DestinationCheck check = {DESTINATION_OK, neededBytes, 0, 0};
    if (!IsAbsoluteFolderPath(folder.c_str())) {
        check.problem = DESTINATION_NOT_ABSOLUTE;
        return check;
    }
    DWORD attributes = ::GetFileAttributesW(WithoutTrailingBackslash(folder).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        check.problem = DESTINATION_IS_FILE;
        return check;
    }
    // A drive that cannot be asked is left to the folder's creation to report.
    if (FreeSpaceFor(folder, check.freeBytes) && check.freeBytes < neededBytes)
        check.problem = DESTINATION_TOO_SMALL;
    return check;
}

DestinationCheck PrepareDestination(String& path, unsigned long long neededBytes) {
    DestinationCheck check = {DESTINATION_OK, neededBytes, 0, 0};
    if (!path.IsEmpty()) {
        if (path[path.Length() - 1] != '\\') path += L'\\';
        // Before anything is created: an empty path fails at the creation below.
        check = CheckDestination(path, neededBytes);
        if (check.problem != DESTINATION_OK) return check;
    }
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    bool writableFolder = attributes != INVALID_FILE_ATTRIBUTES &&
                          (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                          !(attributes & FILE_ATTRIBUTE_READONLY);
    if (writableFolder) return check;
    // The folders missing now are the ones made below.
    String probe = WithoutTrailingBackslash(path);
    unsigned missing = 0;
    while (::GetFileAttributesW(probe.c_str()) == INVALID_FILE_ATTRIBUTES
           && probe.ReverseFind('\\') > 0) {
        ++missing;
        probe = probe.Left(probe.ReverseFind('\\'));
    }
    if (!MakeSurePathExists(path, true)) check.problem = DESTINATION_NOT_CREATED;
    else check.createdFolders = missing;
    return check;
}

String DefaultDestination(const Package& package) {
    String destination = GetProgramFilesFolder(IsMainProgram64Bit(package));
    destination += "\\";
    destination += package.GetProductName();
    return destination;
}
