#include "HyperLink.h"

#include <commctrl.h>
#include <shellapi.h>
#include <string.h>

#include "framework/StartProgram.h"

namespace {

const int kOpenedWithoutAction = 36;
// An address that no way of opening may run (SE_ERR_ACCESSDENIED).
const int kRefusedAddress = 5;
// The registered browser was started (above 32, as WinExec reports it).
const int kStartedBrowser = 33;
const int kHoverInterval = 100;
const int kRegistryValueSize = 260;
// The help program's hand cursor, on systems older than IDC_HAND.
const int kHelpHandCursor = 106;

}  // namespace

HyperLink::HyperLink()
    : m_openInNewWindow(false), m_cursor(0), m_cursorCopied(false), m_overControl(false),
      m_pressed(false), m_timerId(100) {}

HyperLink::~HyperLink() {
    // A window that outlives us gets its own procedure back before our fonts go.
    Detach();
    if (m_cursorCopied) ::DestroyCursor(m_cursor);
}

void HyperLink::PreSubclassWindow() {
    // Clicks must reach the control, and an address with '&' must show as it is.
    ModifyStyle(0, SS_NOTIFY | SS_NOPREFIX);

    String text = GetText();
    if (m_url.IsEmpty()) m_url = text;
    if (text.IsEmpty()) SetText(m_url);

    HFONT font = (HFONT)Send(WM_GETFONT);
    if (!font) font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (!font) font = (HFONT)::GetStockObject(ANSI_VAR_FONT);
    LOGFONTW description;
    if (font && ::GetObjectW(font, sizeof description, &description)) {
        m_stdFont.Attach(::CreateFontIndirectW(&description));
        description.lfUnderline = TRUE;
        m_underlineFont.Attach(::CreateFontIndirectW(&description));
    }

    FitToText();
    LoadHandCursor();

    if (m_toolTip.Create(m_hWnd, TTS_NOPREFIX)) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        m_toolTip.AddTool(m_hWnd, 1, client, m_url);
    }
}

void HyperLink::SetCaption(const String& text) {
    // Without a window RedrawWindow would repaint the whole desktop.
    if (!IsCreated()) return;
    // Clear the old text first, so that a shorter caption leaves nothing behind.
    SetText("");
    ::RedrawWindow(m_hWnd, 0, 0, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetText(text);
    FitToText();
}

void HyperLink::SetUrl(const String& address) {
    m_url = address;
    if (!IsCreated()) return;
    FitToText();
    m_toolTip.UpdateTipText(m_hWnd, 1, m_url);
}

void HyperLink::FitToText() {
    if (!IsCreated()) return;
    String text = GetText();
    SIZE extent = {0, 0};
    {
        WindowDC dc(m_hWnd);
        SelectedObject font(dc, m_underlineFont.Get());
        ::GetTextExtentPoint32W(dc, text.c_str(), text.Length(), &extent);
    }

    RECT window, client;
    ::GetWindowRect(m_hWnd, &window);
    ::MapWindowPoints(0, ::GetParent(m_hWnd), (POINT*)&window, 2);
    ::GetClientRect(m_hWnd, &client);
    int oldWidth = window.right - window.left;
    int oldHeight = window.bottom - window.top;
    int width = extent.cx + oldWidth - client.right;
    int height = extent.cy + oldHeight - client.bottom;

    DWORD style = GetStyle();
    int left = window.left;
    if ((style & SS_TYPEMASK) == SS_RIGHT) left = window.right - width;
    else if ((style & SS_TYPEMASK) == SS_CENTER) left = window.left + (oldWidth - width) / 2;
    int top = window.top;
    if (style & SS_CENTERIMAGE) top = window.top + (oldHeight - height) / 2;
    ::SetWindowPos(m_hWnd, 0, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    // The tooltip covers the whole link, also after it grew.
    if (m_toolTip.GetSafeHwnd()) {
        ::GetClientRect(m_hWnd, &client);
        m_toolTip.SetToolRect(m_hWnd, 1, client);
    }
}

void HyperLink::LoadHandCursor() {
    if (m_cursor) return;
    m_cursor = ::LoadCursorW(0, MAKEINTRESOURCEW(32649));  // IDC_HAND
    if (m_cursor) return;
    WideChar path[MAX_PATH + 16];
    UINT length = ::GetWindowsDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    static const WideChar kHelper[] = L"\\winhlp32.exe";
    memcpy(path + length, kHelper, sizeof kHelper);
    // Only its resources are wanted: as a data file its code and imports stay unloaded.
    ScopedLibrary helper(::LoadLibraryExW(path, 0, LOAD_LIBRARY_AS_DATAFILE));
    if (!helper.IsSet()) return;
    HCURSOR hand = ::LoadCursorW(helper, MAKEINTRESOURCEW(kHelpHandCursor));
    if (hand) {
        m_cursor = (HCURSOR)::CopyIcon((HICON)hand);
        m_cursorCopied = m_cursor != 0;
    }
}

LRESULT HyperLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        m_toolTip.RelayEvent(m_hWnd, message, wParam, lParam);
    switch (message) {
    case WM_SETCURSOR:
        if (m_cursor) {
            ::SetCursor(m_cursor);
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE:
        OnMouseMove();
        break;
    case WM_TIMER:
        if (wParam == (WPARAM)m_timerId) OnTimer();
        break;
    // The static reports a click to its dialog only; the link takes the press and the
    // release over it itself, so that it needs nothing from the dialog.
    case WM_LBUTTONDOWN:
        m_pressed = true;
        break;
    case WM_LBUTTONUP:
        if (m_pressed) {
            m_pressed = false;
            OnClicked();
        }
        break;
    case WM_DESTROY:
        ::KillTimer(m_hWnd, m_timerId);
        m_overControl = false;
        m_pressed = false;
        break;
    }
    return DefaultWindowProc(message, wParam, lParam);
}

void HyperLink::OnMouseMove() {
    if (m_overControl) return;
    m_overControl = true;
    Send(WM_SETFONT, (WPARAM)m_underlineFont.Get(), TRUE);
    Invalidate();
    ::SetTimer(m_hWnd, m_timerId, kHoverInterval, 0);
}

void HyperLink::OnTimer() {
    DWORD position = ::GetMessagePos();
    POINT point = {(short)LOWORD(position), (short)HIWORD(position)};
    ::MapWindowPoints(0, m_hWnd, &point, 1);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The client rectangle starts at 0,0; its right and bottom edges lie outside.
    if (point.x >= 0 && point.x < client.right && point.y >= 0 && point.y < client.bottom)
        return;
    m_overControl = false;
    m_pressed = false;
    ::KillTimer(m_hWnd, m_timerId);
    Send(WM_SETFONT, (WPARAM)m_stdFont.Get(), TRUE);
    client.bottom += 10;
    ::RedrawWindow(m_hWnd, &client, 0, RDW_INVALIDATE | RDW_ERASE);
}

void HyperLink::OnClicked() {
    m_overControl = false;
    int result = OpenUrl(m_url, SW_SHOW, m_openInNewWindow);
    if (result > 32) Invalidate();
    else SignalOpenFailure();
}

void HyperLink::SignalOpenFailure() { ::MessageBeep(MB_ICONEXCLAMATION); }

int HyperLink::OpenUrl(const String& address, int showCommand, bool newWindow) {
    if (address.IsEmpty()) return kOpenedWithoutAction;
    // No valid address holds a double quote; the shell, like our own fallback, puts the
    // address between quotes into a command, where such a quote would end it early and
    // add arguments of the address's choosing.
    if (address.ReverseFind('"') >= 0 || address.Length() > kLongestAddress)
        return kRefusedAddress;
    int result = (int)(INT_PTR)::ShellExecuteW(0, newWindow ? L"new" : L"open", address.c_str(),
                                               0, 0, showCommand);
    if (result > 32) return result;

    String documentClass, openCommand, command;
    if (ReadClassesRootDefault(".htm", documentClass) != 0) return result;
    documentClass += "\\shell\\open\\command";
    if (ReadClassesRootDefault(documentClass, openCommand) != 0) return result;
    if (!MakeBrowserCommand(openCommand, address, command)) return result;
    String program;
    if (!ProgramOfCommand(command, program)) return result;
    return StartProgram(program, command, showCommand) ? kStartedBrowser : result;
}

int HyperLink::ReadClassesRootDefault(const String& key, String& value) {
    ScopedRegKey handle;
    LONG status = ::RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE,
                                  handle.Out());
    if (status != ERROR_SUCCESS) return (int)status;
    WideChar* buffer = value.GetBuffer(kRegistryValueSize);
    LONG size = kRegistryValueSize * sizeof(WideChar);   // in bytes
    status = buffer ? ::RegQueryValueW(handle, 0, buffer, &size) : ERROR_OUTOFMEMORY;
    handle.Close();
    if (status != ERROR_SUCCESS) {
        if (buffer) value.ReleaseBuffer(0);
        return (int)status;
    }
    // A stored value need not end in NUL.
    int units = size / (int)sizeof(WideChar);
    buffer[units < kRegistryValueSize ? units : kRegistryValueSize] = 0;
    value.ReleaseBuffer();
    return 0;
}

namespace {

bool IsFullPath(const WideChar* path) {
    bool drive = ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' &&
                 (path[2] == '\\' || path[2] == '/');
    return drive || (path[0] == '\\' && path[1] == '\\');
}

bool IsFile(const String& path) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The position of `part` in `text` from `from` on, or -1.
int Find(const String& text, const String& part, int from = 0) {
    for (int i = from; i + part.Length() <= text.Length(); ++i)
        if (memcmp(text.c_str() + i, part.c_str(), part.Length() * sizeof(WideChar)) == 0)
            return i;
    return -1;
}

}  // namespace

bool HyperLink::ProgramOfCommand(const String& commandLine, String& program) {
    const WideChar* command = commandLine.c_str();
    while (*command == ' ' || *command == '\t') ++command;
    if (*command == '"') {
        const WideChar* end = command + 1;
        while (*end && *end != '"') ++end;
        if (!*end) return false;
        program.Assign(command + 1, (int)(end - command - 1));
        return IsFullPath(program.c_str());
    }
    if (!IsFullPath(command)) return false;
    for (const WideChar* end = command;; ++end) {
        if (*end && *end != ' ' && *end != '\t') continue;
        String candidate(command, (int)(end - command));
        if (IsFile(candidate)) { program = candidate; return true; }
        candidate += ".exe";
        if (IsFile(candidate)) { program = candidate; return true; }
        if (!*end) return false;
    }
}

bool HyperLink::MakeBrowserCommand(const String& openCommand, const String& address,
                                   String& command) {
    if (address.ReverseFind('"') >= 0) return false;
    int kept = Find(openCommand, "\"%1\"");
    if (kept < 0) kept = Find(openCommand, "%1");
    if (kept < 0) kept = openCommand.Length();
    command = openCommand.Left(kept);
    command += " \"";
    command += address;
    command += L'"';
    // Short only when memory ran out: then nothing is run.
    return command.Length() == kept + address.Length() + 3;
}
