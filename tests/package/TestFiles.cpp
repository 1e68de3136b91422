/*
 * Gives tests an empty folder of their own and reads and writes whole files. FreshFolder clears
 * what an earlier run left under the same name, so paths stay the same from run to run.
 */
#include "TestFiles.h"

#include <io.h>

namespace testfiles {

// The folder must end in a backslash, as names are appended directly.
static void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            // Following these two would lead back into this folder or up into its parent.
            if (name == "." || name == "..") continue;
            std::string path = folder + name;
            ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            // The attributes were reset just before because Windows does not delete read-only
            // files.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path + "\\");
            else ::DeleteFileA(path.c_str());
        } while (::FindNextFileA(find, &found));
        ::FindClose(find);
    }
    ::RemoveDirectoryA(folder.c_str());
}

std::string FreshFolder(const std::string& name) {
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "tarnwick-";
    // Parameterized test names contain a slash: Name/3 becomes tarnwick-Name-3.
    for (size_t i = 0; i < name.size(); ++i)
        folder += name[i] == '/' || name[i] == '\\' ? '-' : name[i];
    folder += '\\';
    RemoveTree(folder);
    ::CreateDirectoryA(folder.c_str(), 0);
    return folder;
}

bool Write(const std::string& path, const std::string& content) {
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = ::WriteFile(file, content.data(), (DWORD)content.size(), &written, 0);
    ::CloseHandle(file);
    return ok && written == content.size();
}

// A file that cannot be opened gives the same empty string as an empty one.
std::string Read(const std::string& path) {
    std::string content;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return content;
    content.resize(::GetFileSize(file, 0));
    DWORD read = 0;
    if (!content.empty()) ::ReadFile(file, &content[0], (DWORD)content.size(), &read, 0);
    content.resize(read);
    ::CloseHandle(file);
    return content;
}

bool Exists(const std::string& path) { return _access(path.c_str(), 0) == 0; }

}  // namespace testfiles
