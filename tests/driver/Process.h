#pragma once
#include <windows.h>
#include <string>
#include <vector>

#include "Wait.h"

namespace ui {

// A program a test starts. The object ends it, if still running, when it goes.
class Process {
public:
    Process();
    ~Process();

    // Starts the program with its own folder as the current directory (or workDir),
    // with the arguments after its quoted path on the command line.
    bool Start(const std::string& exePath, const std::string& workDir = "",
               const std::string& arguments = "");
    DWORD Id() const { return m_info.dwProcessId; }
    // The process's own handle, for a test that waits on it or reads its exit code.
    HANDLE Handle() const { return m_info.hProcess; }
    bool IsRunning() const;
    // Waits for the program to end; gives its exit code.
    bool WaitForExit(DWORD timeoutMs = kTimeout, DWORD* exitCode = 0);
    void Kill();

private:
    Process(const Process&);
    Process& operator=(const Process&);

    PROCESS_INFORMATION m_info;
};

// Copies a program into a folder of the test (made when missing) under the given file
// name, so that what the program keeps beside itself belongs to that test alone.
// Returns the copy's path, or "" on failure.
std::string CopyProgram(const std::string& exePath, const std::string& folder,
                        const std::string& fileName);

// The folder of the running test program, with a trailing backslash.
std::string OwnFolder();

// Makes a fresh, empty folder (removing what stood there); returns its path with a
// trailing backslash.
std::string MakeFreshFolder(const std::string& path);

// Whole-file read and write, bytes unchanged.
bool ReadFileBytes(const std::string& path, std::string& bytes);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The names of the files and folders in a folder (with or without a trailing backslash),
// in the order the file system gives them; none when it does not exist.
std::vector<std::string> FolderListing(const std::string& folder);

}  // namespace ui
