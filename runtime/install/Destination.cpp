#include "runtime/install/Destination.h"

#include <windows.h>

#include "framework/MakeSurePathExists.h"
#include "runtime/install/KnownFolders.h"
#include "runtime/install/MainProgramImage.h"
#include "runtime/reader/Package.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "X:\" or "\\server\share": a path that does not depend on the current folder or drive.
bool IsAbsoluteFolderPath(const char* path) {
    if (IsLetter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
    if (path[0] != '\\' || path[1] != '\\') return false;
    const char* server = path + 2;
    const char* share = server;
    while (*share && *share != '\\') share = ::CharNextA(share);
    return share > server && share[0] == '\\' && share[1] && share[1] != '\\';
}

// The path without its trailing backslash, as a file of that name would be named.
String WithoutTrailingBackslash(const String& path) {
    const char* text = path.c_str();
    const char* last = ::CharPrevA(text, text + path.Length());
    return path.Length() > 0 && *last == '\\' ? path.Left((int)(last - text)) : path;
}

// The free bytes of the drive that holds the deepest existing folder of the path.
bool FreeSpaceFor(const String& folder, unsigned long long& freeBytes) {
    String probe = WithoutTrailingBackslash(folder);
    for (;;) {
        DWORD attributes = ::GetFileAttributesA(probe.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ULARGE_INTEGER available;
            if (!::GetDiskFreeSpaceExA((probe + "\\").c_str(), &available, 0, 0)) return false;
            freeBytes = available.QuadPart;
            return true;
        }
        int cut = -1;
        for (const char* p = probe.c_str(); *p; p = ::CharNextA(p))
            if (*p == '\\') cut = (int)(p - probe.c_str());
        if (cut <= 0) return false;
        probe = probe.Left(cut);
    }
}

}  // namespace

DestinationCheck CheckDestination(const String& folder, unsigned long long neededBytes) {
    DestinationCheck check = {DESTINATION_OK, neededBytes, 0};
    if (!IsAbsoluteFolderPath(folder.c_str())) {
        check.problem = DESTINATION_NOT_ABSOLUTE;
        return check;
    }
    DWORD attributes = ::GetFileAttributesA(WithoutTrailingBackslash(folder).c_str());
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
    DestinationCheck check = {DESTINATION_OK, neededBytes, 0};
    if (!path.IsEmpty()) {
        const char* text = path.c_str();
        if (*::CharPrevA(text, text + path.Length()) != '\\') path += '\\';
        // Before anything is created: an empty path fails at the creation below.
        check = CheckDestination(path, neededBytes);
        if (check.problem != DESTINATION_OK) return check;
    }
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    bool writableFolder = attributes != INVALID_FILE_ATTRIBUTES &&
                          (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                          !(attributes & FILE_ATTRIBUTE_READONLY);
    if (!writableFolder && !MakeSurePathExists(path.c_str(), true))
        check.problem = DESTINATION_NOT_CREATED;
    return check;
}

String DefaultDestination(const Package& package) {
    return GetProgramFilesFolder(IsMainProgram64Bit(package)) + "\\" + package.GetProductName();
}
