/*
 * Creates a tooltip window and manages its tools by sending it TTM_ messages. Each tool is found
 * again by the window and id it was added with, so SetToolRect and UpdateTipText must pass the
 * same pair as AddTool. Create comes first, and the tool's window then has to feed its mouse
 * messages through RelayEvent.
 */
#include "ToolTip.h"

#include <commctrl.h>

// The record layout every comctl32 version accepts (the newest one adds a field that
// version 5 refuses).
static void InitToolInfo(TOOLINFOW& info, HWND window, UINT id) {
    // The flags stay zero: without TTF_SUBCLASS the tooltip does not watch the tool's window
    // itself, and without TTF_IDISHWND the id is a plain number and the rectangle counts.
    ZeroMemory(&info, sizeof info);
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = window;
    info.uId = id;
}

bool ToolTip::Create(HWND owner, DWORD style) {
    // A tooltip goes with its owner; a wrapper may outlive it and make a new one.
    if (m_hWnd && ::IsWindow(m_hWnd)) return true;
    m_hWnd = ::CreateWindowExW(0, TOOLTIPS_CLASSW, 0, WS_POPUP | style, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, 0,
                               ::GetModuleHandleW(0), 0);
    return m_hWnd != 0;
}

void ToolTip::Destroy() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    m_hWnd = 0;
}

bool ToolTip::AddTool(HWND window, UINT id, const RECT& rect, const String& text) const {
    TOOLINFOW info;
    InitToolInfo(info, window, id);
    info.rect = rect;
    info.lpszText = (LPWSTR)text.c_str();
    return Send(TTM_ADDTOOLW, 0, (LPARAM)&info) != 0;
}

void ToolTip::SetToolRect(HWND window, UINT id, const RECT& rect) const {
    TOOLINFOW info;
    InitToolInfo(info, window, id);
    info.rect = rect;
    Send(TTM_NEWTOOLRECTW, 0, (LPARAM)&info);
}

void ToolTip::UpdateTipText(HWND window, UINT id, const String& text) const {
    TOOLINFOW info;
    InitToolInfo(info, window, id);
    info.lpszText = (LPWSTR)text.c_str();
    Send(TTM_UPDATETIPTEXTW, 0, (LPARAM)&info);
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
    // Screen coordinates can be negative on a monitor left of or above the primary one: 0xFFF6
    // must read as -10, not 65526.
    msg.pt.x = (short)LOWORD(pos);
    msg.pt.y = (short)HIWORD(pos);
    Send(TTM_RELAYEVENT, 0, (LPARAM)&msg);
}
