#include "tests/tools/RecordingBrowser.h"

#include <windows.h>

namespace {

String FolderOfThisProgram() {
    char path[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(0, path, MAX_PATH);
    String folder(path, (int)length);
    return folder.Left(folder.ReverseFind('\\') + 1);
}

void SetClassesRootDefault(const char* key, const char* value) {
    HKEY handle;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, 0, 0, KEY_SET_VALUE, 0, &handle, 0) !=
        ERROR_SUCCESS)
        return;
    ::RegSetValueExA(handle, 0, 0, REG_SZ, (const BYTE*)value, lstrlenA(value) + 1);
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
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    return String(folder) + "recorded-launches.log";
}

String RecorderCommand(const char* tag) {
    return "\"" + FolderOfThisProgram() + "RecordCommandLine.exe\" \"" + RecordedLaunchLog() +
           "\" " + tag;
}

void RegisterRecordingBrowser() {
    SetClassesRootDefault("http\\shell\\open\\command", (RecorderCommand("http") + " \"%1\"").c_str());
    SetClassesRootDefault(".htm", kHtmlClass);
    SetClassesRootDefault((String(kHtmlClass) + "\\shell\\open\\command").c_str(),
                          (RecorderCommand("html") + " \"%1\"").c_str());
}

void UnregisterHtmlClass() { SetClassesRootDefault(".htm", "Tarnwick.Test.NoSuchClass"); }

void ClearRecordedLaunches() { ::DeleteFileA(RecordedLaunchLog().c_str()); }

String RecordedLaunches() {
    String text;
    HANDLE file = ::CreateFileA(RecordedLaunchLog().c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0,
                                OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return text;
    DWORD size = ::GetFileSize(file, 0);
    char* buffer = text.GetBuffer((int)size);
    DWORD read = 0;
    if (buffer && ::ReadFile(file, buffer, size, &read, 0)) text.ReleaseBuffer((int)read);
    else if (buffer) text.ReleaseBuffer(0);
    ::CloseHandle(file);
    return text;
}

String WaitForRecordedLaunch() {
    DWORD start = ::GetTickCount();
    while (RecordedLaunches().IsEmpty() && ::GetTickCount() - start < 5000) Wait(20);
    Wait(300);
    return RecordedLaunches();
}
