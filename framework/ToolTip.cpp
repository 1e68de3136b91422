#include "ToolTip.h"

#include <commctrl.h>

// The record layout every comctl32 version accepts (the newest one adds a field that
// version 5 refuses).
static void InitToolInfo(TOOLINFOA& info, HWND window, UINT id) {
    ZeroMemory(&info, sizeof info);
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = window;
    info.uId = id;
}

bool ToolTip::Create(HWND owner, DWORD style) {
    // A tooltip goes with its owner; a wrapper may outlive it and make a new one.
    if (m_hWnd && ::IsWindow(m_hWnd)) return true;
    m_hWnd = ::CreateWindowExA(0, TOOLTIPS_CLASSA, 0, WS_POPUP | style, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, 0,
                               ::GetModuleHandleA(0), 0);
    return m_hWnd != 0;
}

void ToolTip::Destroy() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    m_hWnd = 0;
}

bool ToolTip::AddTool(HWND window, UINT id, const RECT& rect, const char* text) const {
    TOOLINFOA info;
    InitToolInfo(info, window, id);
    info.rect = rect;
    info.lpszText = (LPSTR)text;
    return Send(TTM_ADDTOOLA, 0, (LPARAM)&info) != 0;
}

void ToolTip::SetToolRect(HWND window, UINT id, const RECT& rect) const {
    TOOLINFOA info;
    InitToolInfo(info, window, id);
    info.rect = rect;
    Send(TTM_NEWTOOLRECTA, 0, (LPARAM)&info);
}

void ToolTip::UpdateTipText(HWND window, UINT id, const char* text) const {
    TOOLINFOA info;
    InitToolInfo(info, window, id);
    info.lpszText = (LPSTR)text;
    Send(TTM_UPDATETIPTEXTA, 0, (LPARAM)&info);
}

void ToolTip::RelayEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
    if (!m_hWnd) return;
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = (DWORD)::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    msg.pt.x = (short)LOWORD(pos);
    msg.pt.y = (short)HIWORD(pos);
    Send(TTM_RELAYEVENT, 0, (LPARAM)&msg);
}
