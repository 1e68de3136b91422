#include "Application.h"

#include <windows.h>
#include <commctrl.h>

Application* Application::s_instance = 0;

Application::Application() : m_mainWindow(0) { s_instance = this; }

Application::~Application() {
    if (s_instance == this) s_instance = 0;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls = { sizeof(controls), ICC_WIN95_CLASSES };
    ::InitCommonControlsEx(&controls);

    Application* app = Application::Get();
    if (!app || !app->InitInstance()) return 0;

    MSG msg;
    while (::GetMessageW(&msg, 0, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}
