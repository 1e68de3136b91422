#include "Window.h"

// Through the messages themselves: GetWindowTextLength and GetWindowText only send these
// to a window of this process, which every window the framework holds is.
String GetWindowString(HWND hWnd) {
    String text;
    int length = (int)::SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return text;
    WideChar* buffer = text.GetBuffer(length);
    if (!buffer) return text;
    int copied = (int)::SendMessageW(hWnd, WM_GETTEXT, length + 1, (LPARAM)buffer);
    text.ReleaseBuffer(copied > 0 ? copied : 0);
    return text;
}

String Window::GetText() const { return GetWindowString(m_hWnd); }

String Window::GetItemText(int id) const { return GetWindowString(GetItem(id)); }
