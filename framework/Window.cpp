#include "Window.h"

String GetWindowString(HWND hWnd) {
    String text;
    int length = ::GetWindowTextLengthW(hWnd);
    if (length <= 0) return text;
    WideChar* buffer = text.GetBuffer(length);
    if (!buffer) return text;
    int copied = ::GetWindowTextW(hWnd, buffer, length + 1);
    text.ReleaseBuffer(copied > 0 ? copied : 0);
    return text;
}

String Window::GetText() const { return GetWindowString(m_hWnd); }

String Window::GetItemText(int id) const { return GetWindowString(GetItem(id)); }
