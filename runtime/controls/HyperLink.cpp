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
    if (text.IsEmpty()) SetText(m_url.c_str());

    HFONT font = (HFONT)Send(WM_GETFONT);
    if (!font) font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (!font) font = (HFONT)::GetStockObject(ANSI_VAR_FONT);
    LOGFONTA description;
    if (font && ::GetObjectA(font, sizeof description, &description)) {
        m_stdFont.Attach(::CreateFontIndirectA(&description));
        description.lfUnderline = TRUE;
        m_underlineFont.Attach(::CreateFontIndirectA(&description));
    }

    FitToText();
    LoadHandCursor();

    if (m_toolTip.Create(m_hWnd, TTS_NOPREFIX)) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        m_toolTip.AddTool(m_hWnd, 1, client, m_url.c_str());
    }
}

void HyperLink::SetCaption(const char* text) {
    // Without a window RedrawWindow would repaint the whole desktop.
    if (!IsCreated()) return;
    // Clear the old text first, so that a shorter caption leaves nothing behind.
    SetText("");
    ::RedrawWindow(m_hWnd, 0, 0, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetText(text);
    FitToText();
}

void HyperLink::SetUrl(const char* address) {
    m_url = address;
    if (!IsCreated()) return;
    FitToText();
    m_toolTip.UpdateTipText(m_hWnd, 1, m_url.c_str());
}

void HyperLink::FitToText() {
    if (!IsCreated()) return;
    String text = GetText();
    SIZE extent = {0, 0};
    {
        WindowDC dc(m_hWnd);
        SelectedObject font(dc, m_underlineFont.Get());
        ::GetTextExtentPoint32A(dc, text.c_str(), text.Length(), &extent);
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
    m_cursor = ::LoadCursorA(0, MAKEINTRESOURCEA(32649));  // IDC_HAND
    if (m_cursor) return;
    char path[MAX_PATH + 16];
    UINT length = ::GetWindowsDirectoryA(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    lstrcatA(path, "\\winhlp32.exe");
    // Only its resources are wanted: as a data file its code and imports stay unloaded.
    ScopedLibrary helper(::LoadLibraryExA(path, 0, LOAD_LIBRARY_AS_DATAFILE));
    if (!helper.IsSet()) return;
    HCURSOR hand = ::LoadCursorA(helper, MAKEINTRESOURCEA(kHelpHandCursor));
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
    ::ScreenToClient(m_hWnd, &point);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (::PtInRect(&client, point)) return;
    m_overControl = false;
    m_pressed = false;
    ::KillTimer(m_hWnd, m_timerId);
    Send(WM_SETFONT, (WPARAM)m_stdFont.Get(), TRUE);
    client.bottom += 10;
    ::InvalidateRect(m_hWnd, &client, TRUE);
}

void HyperLink::OnClicked() {
    m_overControl = false;
    int result = OpenUrl(m_url.c_str(), SW_SHOW, m_openInNewWindow);
    if (result > 32) Invalidate();
    else SignalOpenFailure();
}

void HyperLink::SignalOpenFailure() { ::MessageBeep(MB_ICONEXCLAMATION); }

int HyperLink::OpenUrl(const char* address, int showCommand, bool newWindow) {
    if (!address || !*address) return kOpenedWithoutAction;
    // No valid address holds a double quote; the shell, like our own fallback, puts the
    // address between quotes into a command, where such a quote would end it early and
    // add arguments of the address's choosing.
    if (strchr(address, '"') || strlen(address) > (size_t)kLongestAddress)
        return kRefusedAddress;
    int result = (int)(INT_PTR)::ShellExecuteA(0, newWindow ? "new" : "open", address, 0, 0,
                                               showCommand);
    if (result > 32) return result;

    String documentClass, openCommand, command;
    if (ReadClassesRootDefault(".htm", documentClass) != 0) return result;
    documentClass += "\\shell\\open\\command";
    if (ReadClassesRootDefault(documentClass.c_str(), openCommand) != 0) return result;
    if (!MakeBrowserCommand(openCommand.c_str(), address, command)) return result;
    String program;
    if (!ProgramOfCommand(command.c_str(), program)) return result;
    return StartProgram(program.c_str(), command.c_str(), showCommand) ? kStartedBrowser
                                                                         : result;
}

int HyperLink::ReadClassesRootDefault(const char* key, String& value) {
    ScopedRegKey handle;
    LONG status = ::RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_QUERY_VALUE, handle.Out());
    if (status != ERROR_SUCCESS) return (int)status;
    char* buffer = value.GetBuffer(kRegistryValueSize);
    LONG size = kRegistryValueSize;
    status = buffer ? ::RegQueryValueA(handle, 0, buffer, &size) : ERROR_OUTOFMEMORY;
    handle.Close();
    if (status != ERROR_SUCCESS) {
        if (buffer) value.ReleaseBuffer(0);
        return (int)status;
    }
    // A stored value need not end in NUL.
    buffer[size < kRegistryValueSize ? size : kRegistryValueSize] = 0;
    value.ReleaseBuffer();
    return 0;
}

namespace {

bool IsFullPath(const char* path) {
    bool drive = ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' &&
                 (path[2] == '\\' || path[2] == '/');
    return drive || (path[0] == '\\' && path[1] == '\\');
}

bool IsFile(const String& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool HyperLink::ProgramOfCommand(const char* command, String& program) {
    while (*command == ' ' || *command == '\t') ++command;
    if (*command == '"') {
        const char* end = strchr(command + 1, '"');
        if (!end) return false;
        program.Assign(command + 1, (int)(end - command - 1));
        return IsFullPath(program.c_str());
    }
    if (!IsFullPath(command)) return false;
    for (const char* end = command;; ++end) {
        if (*end && *end != ' ' && *end != '\t') continue;
        String candidate(command, (int)(end - command));
        if (IsFile(candidate)) { program = candidate; return true; }
        if (IsFile(candidate + ".exe")) { program = candidate + ".exe"; return true; }
        if (!*end) return false;
    }
}

bool HyperLink::MakeBrowserCommand(const char* openCommand, const char* address,
                                   String& command) {
    if (strchr(address, '"')) return false;
    const char* placeholder = strstr(openCommand, "\"%1\"");
    if (!placeholder) placeholder = strstr(openCommand, "%1");
    int kept = placeholder ? (int)(placeholder - openCommand) : (int)strlen(openCommand);
    command.Assign(openCommand, kept);
    command += " \"";
    command += address;
    command += '"';
    // Short only when memory ran out: then nothing is run.
    return command.Length() == kept + (int)strlen(address) + 3;
}
