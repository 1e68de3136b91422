#include "Application.h"

#include <windows.h>

#include "DllSearch.h"

Application* Application::s_instance = 0;

Application::Application() : m_mainWindow(0), m_exitCode(0) { s_instance = this; }

Application::~Application() {
    if (s_instance == this) s_instance = 0;
}

int RunApplication() {
    // Before anything loads a DLL: a program started from a downloads folder must not
    // run a DLL that was put beside it.
    RestrictDllSearchToSystemFolder();
    InitCommonControlsFromSystem();

    Application* app = Application::Get();
    if (!app) return 0;
    if (!app->InitInstance()) return app->GetExitCode();

    MSG msg;
    while (::GetMessageW(&msg, 0, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunApplication(); }
