/*
 * Starts, watches and ends a program under test, and prepares and inspects the files around it. A
 * Process keeps the handles from Start until its destructor, which first ends a program that is
 * still running. The folder functions take a path with or without a closing backslash, and file
 * contents are read and written in binary mode, so bytes pass unchanged.
 */
#include "Process.h"

#include <stdio.h>
#include <shellapi.h>

namespace ui {

// Null handles mean "not started": IsRunning and WaitForExit then return false, and Kill and the
// destructor do nothing.
Process::Process() { ZeroMemory(&m_info, sizeof(m_info)); }

Process::~Process() {
    // Must come before the handles are closed, as Kill needs the process handle.
    Kill();
    if (m_info.hThread) ::CloseHandle(m_info.hThread);
    if (m_info.hProcess) ::CloseHandle(m_info.hProcess);
}

bool Process::Start(const std::string& exePath, const std::string& workDir,
                    const std::string& arguments) {
    std::string folder = workDir;
    if (folder.empty()) {
        std::string::size_type slash = exePath.find_last_of("\\/");
        // Without a work directory the program runs in its own folder: "C:\run\target.exe" gives
        // "C:\run\". A bare file name leaves the folder empty, and the program inherits the
        // current directory.
        if (slash != std::string::npos) folder = exePath.substr(0, slash + 1);
    }
    // The quotes keep a path with spaces together as the program's first argument.
    std::string commandLine = "\"" + exePath + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof(startup));
    startup.cb = sizeof(startup);
    return ::CreateProcessA(exePath.c_str(), &commandLine[0], 0, 0, FALSE, 0, 0,
                            folder.empty() ? 0 : folder.c_str(), &startup, &m_info) != 0;
}

bool Process::IsRunning() const {
    // A wait of 0 ms only asks: WAIT_TIMEOUT means the process has not ended yet.
    return m_info.hProcess && ::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

bool Process::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
    if (!m_info.hProcess) return false;
    if (::WaitForSingleObject(m_info.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
    if (exitCode) ::GetExitCodeProcess(m_info.hProcess, exitCode);
    return true;
}

// TerminateProcess returns before the process has ended, hence the wait after it.
void Process::Kill() {
    if (!IsRunning()) return;
    ::TerminateProcess(m_info.hProcess, 1);
    ::WaitForSingleObject(m_info.hProcess, kTimeout);
}

std::string CopyProgram(const std::string& exePath, const std::string& folder,
                        const std::string& fileName) {
    std::string dir = folder;
    if (!dir.empty() && dir[dir.size() - 1] != '\\') dir += '\\';
    ::CreateDirectoryA(dir.c_str(), 0);
    std::string target = dir + fileName;
    // FALSE lets the copy replace an existing file.
    if (!::CopyFileA(exePath.c_str(), target.c_str(), FALSE)) return "";
    return target;
}

std::string OwnFolder() {
    char path[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(0, path, MAX_PATH);
    std::string own(path, length);
    // The + 1 keeps the backslash, so callers can append a name directly.
    return own.substr(0, own.find_last_of('\\') + 1);
}

static void RemoveTree(const std::string& path) {
    // SHFileOperation wants a double-NUL-terminated list.
    std::string from = path;
    if (!from.empty() && from[from.size() - 1] == '\\') from.erase(from.size() - 1);
    // This null and the one c_str() adds make the two that end the list.
    from.push_back('\0');
    SHFILEOPSTRUCTA op;
    ZeroMemory(&op, sizeof(op));
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    ::SHFileOperationA(&op);
}

// Whatever is at the path is deleted first. The loop starts at 3 to step over a drive root: for
// "C:\a\b\" it makes "C:\a", then "C:\a\b". For a folder that already exists the call just fails
// and the loop goes on.
std::string MakeFreshFolder(const std::string& path) {
    std::string dir = path;
    if (dir.empty() || dir[dir.size() - 1] != '\\') dir += '\\';
    if (::GetFileAttributesA(dir.c_str()) != INVALID_FILE_ATTRIBUTES) RemoveTree(dir);
    // Make every missing folder on the way.
    for (std::string::size_type i = 3; i < dir.size(); ++i)
        if (dir[i] == '\\') ::CreateDirectoryA(dir.substr(0, i).c_str(), 0);
    return dir;
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, got);
    fclose(file);
    return true;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose writes out what is still buffered, so an error can first appear there. It stands
    // before `ok` so that the file is closed after a failed write too.
    return fclose(file) == 0 && ok;
}

bool FileExists(const std::string& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> FolderListing(const std::string& folder) {
    std::vector<std::string> names;
    std::string pattern = folder;
    if (pattern.empty() || pattern[pattern.size() - 1] != '\\') pattern += '\\';
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((pattern + "*").c_str(), &found);
    // A folder that cannot be searched gives the same empty list as an empty one.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = found.cFileName;
        // Subfolders are listed along with files, in the order the file system returns them.
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
}

}  // namespace ui
