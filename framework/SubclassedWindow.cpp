#include "SubclassedWindow.h"

// Window properties that lead from a window to its wrapper and to the procedure the
// window had before. Pointers to the literals, which the compiler keeps with the other
// texts; an array of their size it would align to 32 bytes.
static const WideChar* const kWrapperProperty = L"Tarnwick.Wrapper";
static const WideChar* const kOriginalProperty = L"Tarnwick.OriginalProc";

SubclassedWindow::SubclassedWindow() : m_originalProc(0) {}

SubclassedWindow::~SubclassedWindow() { Detach(); }

void SubclassedWindow::Attach(HWND hWnd) {
    if (m_originalProc || !hWnd) return;
    m_hWnd = hWnd;
    ::SetPropW(hWnd, kWrapperProperty, (HANDLE)this);
    m_originalProc = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)SubclassProc);
    ::SetPropW(hWnd, kOriginalProperty, (HANDLE)m_originalProc);
    PreSubclassWindow();
}

void SubclassedWindow::Detach() {
    if (!m_originalProc) return;
    if (::IsWindow(m_hWnd)) {
        ::RemovePropW(m_hWnd, kWrapperProperty);
        // When another procedure was put in front of ours, ours must stay in the chain;
        // without a wrapper it only passes messages on.
        if ((WNDPROC)::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) == SubclassProc) {
            ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_originalProc);
            ::RemovePropW(m_hWnd, kOriginalProperty);
        }
    }
    m_originalProc = 0;
    m_hWnd = 0;
}

void SubclassedWindow::ModifyStyle(DWORD remove, DWORD add) const {
    DWORD style = (GetStyle() & ~remove) | add;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, (LONG_PTR)style);
}

LRESULT SubclassedWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultWindowProc(message, wParam, lParam);
}

LRESULT SubclassedWindow::DefaultWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcW(m_originalProc, m_hWnd, message, wParam, lParam);
}

LRESULT CALLBACK SubclassedWindow::SubclassProc(HWND hWnd, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
    SubclassedWindow* self = (SubclassedWindow*)::GetPropW(hWnd, kWrapperProperty);
    if (!self) {
        WNDPROC original = (WNDPROC)::GetPropW(hWnd, kOriginalProperty);
        if (message == WM_NCDESTROY) ::RemovePropW(hWnd, kOriginalProperty);
        return original ? ::CallWindowProcW(original, hWnd, message, wParam, lParam)
                        : ::DefWindowProcW(hWnd, message, wParam, lParam);
    }
    LRESULT result = self->WindowProc(message, wParam, lParam);
    // The window's last message: from here on the wrapper holds no window.
    if (message == WM_NCDESTROY) self->Detach();
    return result;
}
