/*
 * Points the classes-root entries for web addresses and HTML documents at a recorder program, then
 * reads back what that program logged. The registered command and the reader take the log path
 * from the same function, so both sides agree on one file. Register first, clear the log, cause
 * the launch and then wait: a line left from an earlier launch would end the wait at once.
 */
#include "tests/tools/RecordingBrowser.h"

#include <windows.h>

namespace {

String FolderOfThisProgram() {
    WCHAR path[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(0, path, MAX_PATH);
    String folder(path, (int)length);
    return folder.Left(folder.ReverseFind('\\') + 1);
}

// A null value name addresses the key's default value. The size is in bytes and includes the
// terminator, so "html" takes 10. If the key cannot be created or opened, nothing is written and
// the caller is not told.
void SetClassesRootDefault(const String& key, const String& value) {
    HKEY handle;
    if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, 0, 0, KEY_SET_VALUE, 0, &handle, 0)
        != ERROR_SUCCESS)
        return;
    ::RegSetValueExW(handle, 0, 0, REG_SZ, (const BYTE*)value.c_str(),
                     (value.Length() + 1) * sizeof(WCHAR));
    ::RegCloseKey(handle);
}

// Pumps messages while waiting, so that windows of the test stay responsive.
void Wait(DWORD milliseconds) {
    DWORD start = ::GetTickCount();
    MSG msg;
    while (::GetTickCount() - start < milliseconds) {
        while (::PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(10);
    }
}

const char kHtmlClass[] = "Tarnwick.Test.HtmlDocument";

}  // namespace

String RecordedLaunchLog() {
    WCHAR folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    return String(folder) + "recorded-launches.log";
}

String RecorderCommand(const char* tag) {
    return "\"" + FolderOfThisProgram() + "RecordCommandLine.exe\" \"" + RecordedLaunchLog() +
           "\" " + tag;
}

void RegisterRecordingBrowser() {
    SetClassesRootDefault("http\\shell\\open\\command", RecorderCommand("http") + " \"%1\"");
    // The extension only names a class, and the command hangs on that class's own key. That is why
    // redirecting this one value is enough to leave .htm without a command.
    SetClassesRootDefault(".htm", kHtmlClass);
    SetClassesRootDefault(String(kHtmlClass) + "\\shell\\open\\command",
                          RecorderCommand("html") + " \"%1\"");
}

void UnregisterHtmlClass() { SetClassesRootDefault(".htm", "Tarnwick.Test.NoSuchClass"); }

void ClearRecordedLaunches() { ::DeleteFileW(RecordedLaunchLog().c_str()); }

String RecordedLaunches() {
    String text;
    HANDLE file = ::CreateFileW(RecordedLaunchLog().c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0,
                                OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return text;
    // The recorder writes the command lines it was given as bytes of the ANSI code page.
    DWORD size = ::GetFileSize(file, 0);
    char* buffer = new char[size + 1];
    DWORD read = 0;
    if (::ReadFile(file, buffer, size, &read, 0)) {
        // The first call only counts the UTF-16 units; the second converts into a buffer of that
        // size.
        int units = ::MultiByteToWideChar(CP_ACP, 0, buffer, (int)read, 0, 0);
        WCHAR* wide = text.GetBuffer(units);
        if (wide) text.ReleaseBuffer(::MultiByteToWideChar(CP_ACP, 0, buffer, (int)read, wide, units));
    }
    delete[] buffer;
    ::CloseHandle(file);
    return text;
}

String WaitForRecordedLaunch() {
    DWORD start = ::GetTickCount();
    while (RecordedLaunches().IsEmpty() && ::GetTickCount() - start < 5000) Wait(20);
    Wait(300);
    return RecordedLaunches();
}
