#include "SelfRemoval.h"

#include <windows.h>

#include "framework/ModulePath.h"
#include "framework/Scoped.h"
#include "framework/String.h"

namespace {

enum { WAIT_FOR_UNINSTALLER_MS = 60000, DELETE_ATTEMPTS = 100, DELETE_PAUSE_MS = 100 };

// The mutex's name: the copy's file name, which GetTempFileName made unique.
String MutexName(const String& path) {
    return "Tarnwick self-removal " + path.Mid(path.ReverseFind('\\') + 1);
}

}  // namespace

bool StartSelfRemoval(const String& uninstaller, const String& folder) {
    WideChar temp[MAX_PATH], copy[MAX_PATH];
    DWORD length = ::GetTempPathW(MAX_PATH, temp);
    bool started = false;
    if (length && length < MAX_PATH && ::GetTempFileNameW(temp, L"tw", 0, copy)) {
        SECURITY_ATTRIBUTES inherited = {sizeof inherited, 0, TRUE};
        ScopedHandle own;
        if (::CopyFileW(uninstaller.c_str(), copy, FALSE))
            own.Attach(::CreateFileW(copy, DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                     &inherited, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, 0));
        // Inherited too: the copy's handle keeps the mutex in being when this process
        // ends before the copy has looked for it. This process keeps its own handle, and
        // so the mutex, until it ends; the copy waits for that.
        HANDLE mutex = own.IsSet() ? ::CreateMutexW(&inherited, TRUE, MutexName(copy).c_str()) : 0;
        if (mutex) {
            String command = "\"";
            command += copy;
            command += "\"";
            STARTUPINFOW startup;
            ZeroMemory(&startup, sizeof startup);
            startup.cb = sizeof startup;
            PROCESS_INFORMATION process;
            // Started in the temporary folder, so that it holds no folder of the product.
            started = ::CreateProcessW(copy, command.GetBuffer(0), 0, 0, TRUE, 0, 0, temp,
                                       &startup, &process) != 0;
            if (started) {
                ScopedHandle thread(process.hThread), copyProcess(process.hProcess);
            } else {
                ::CloseHandle(mutex);
            }
        }
        if (!own.IsSet()) ::DeleteFileW(copy);
    }
    if (!started) {
        ::MoveFileExW(uninstaller.c_str(), 0, MOVEFILE_DELAY_UNTIL_REBOOT);
        ::MoveFileExW(folder.c_str(), 0, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
    return started;
}

bool RunSelfRemoval(const String& uninstaller, const String& folder) {
    ScopedHandle mutex(::OpenMutexW(SYNCHRONIZE, FALSE, MutexName(GetModulePath(0)).c_str()));
    if (!mutex.IsSet()) return false;
    ::WaitForSingleObject(mutex, WAIT_FOR_UNINSTALLER_MS);
    mutex.Close();
    // The mutex is given up while the process ends; its file may stay locked a moment.
    for (int attempt = 0; attempt < DELETE_ATTEMPTS; ++attempt) {
        if (::DeleteFileW(uninstaller.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND) break;
        ::Sleep(DELETE_PAUSE_MS);
    }
    ::RemoveDirectoryW(folder.c_str());
    return true;
}
