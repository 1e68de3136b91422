#include "CheckWindow.h"

#include "framework/String.h"

enum { SHOW_AFTER_MS = 1000, WINDOW_WIDTH = 280, WINDOW_HEIGHT = 56 };

CheckWindow::~CheckWindow() {
    if (m_window) ::DestroyWindow(m_window);
}

void CheckWindow::Checked(uint64_t done, uint64_t total) {
    if (m_silent || !total) return;
    if (!m_window) {
        if (::GetTickCount() - m_started < SHOW_AFTER_MS) return;
        // A plain static control as a bordered pop-up in the middle of the screen: it
        // needs no class, no template and no message loop of its own.
        int x = (::GetSystemMetrics(SM_CXSCREEN) - WINDOW_WIDTH) / 2;
        int y = (::GetSystemMetrics(SM_CYSCREEN) - WINDOW_HEIGHT) / 2;
        m_window = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, L"STATIC", L"",
                                     WS_POPUP | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, x, y,
                                     WINDOW_WIDTH, WINDOW_HEIGHT, 0, 0,
                                     ::GetModuleHandleW(0), 0);
        if (!m_window) {
            m_silent = true;   // no window: the check goes on without one
            return;
        }
        ::SendMessageW(m_window, WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), 0);
    }
    // Both scaled down until a hundred times the total fits 32 bits: the runtime carries
    // no 64-bit division.
    int shift = 0;
    while ((total >> shift) > 0x1FFFFFF) ++shift;
    int percent = (int)((uint32_t)(done >> shift) * 100 / (uint32_t)(total >> shift));
    if (percent != m_percent) {
        m_percent = percent;
        ::SetWindowTextW(m_window, String::Format("Checking the installer... %d %%", percent).c_str());
    }
    // The window paints and the system sees the program answer while the check runs.
    MSG message;
    while (::PeekMessageW(&message, 0, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
}
