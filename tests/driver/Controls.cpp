/*
 * Reads and operates the windows of another process through window messages and queries. Text is
 * fetched in UTF-16 and handed out as UTF-8 by Narrow; Widen makes the reverse trip before text is
 * set. Searches for a window go through TopWindows, and the waiting functions repeat a search or a
 * look at a window's state through WaitUntil. Actions come in two kinds: posted ones return at
 * once and leave the outcome to be waited for, sent ones return when the handler has ended or the
 * time is up.
 */
#include "Controls.h"

namespace ui {

namespace {

// Carries the wanted process id into the enumeration callback and the matches back out, since
// EnumWindows hands its callback a single LPARAM.
struct TopSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTop(HWND window, LPARAM param) {
    TopSearch* search = (TopSearch*)param;
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && ::IsWindowVisible(window)) search->found.push_back(window);
    // TRUE keeps the enumeration going; stopping at a match would lose the process's other
    // windows.
    return TRUE;
}

// Text of a list or combo entry through the given length and text messages. Asked for
// in UTF-16: Wine hands the ANSI forms of these messages across processes unconverted.
std::string EntryText(HWND control, UINT lengthMessage, UINT textMessage, int index) {
    LRESULT length = ::SendMessageW(control, lengthMessage, index, 0);
    // LB_ERR and CB_ERR are both -1, so an index out of range ends here with an empty string.
    if (length < 0) return "";
    // A length of 5 gives 12 places, the terminating null included; a length of 0 still gives 2,
    // so &wide[0] is valid.
    std::vector<WCHAR> wide(length * 2 + 2, 0);  // room to spare for a miscounted length
    LRESULT copied = ::SendMessageW(control, textMessage, index, (LPARAM)&wide[0]);
    // The message returns the characters copied without the null. That count, not the length asked
    // for earlier, sizes the result.
    if (copied <= 0) return "";
    return Narrow(std::wstring(&wide[0], (size_t)copied));
}

}  // namespace

std::vector<HWND> TopWindows(DWORD processId) {
    // EnumWindows makes all its callbacks before it returns, so the search can live on the stack.
    TopSearch search;
    search.processId = processId;
    ::EnumWindows(CollectTop, (LPARAM)&search);
    return search.found;
}

// The first match in z-order wins. A null filter is skipped, so with both null the topmost visible
// window of the process is returned.
HWND FindTopWindow(DWORD processId, const char* title, const char* className) {
    std::vector<HWND> windows = TopWindows(processId);
    for (size_t i = 0; i < windows.size(); ++i) {
        if (title && Text(windows[i]) != title) continue;
        if (className && ClassName(windows[i]) != className) continue;
        return windows[i];
    }
    return 0;
}

HWND WaitForTopWindow(DWORD processId, const char* title, const char* className,
                      DWORD timeoutMs) {
    HWND found = 0;
    // Each look overwrites `found`, so it ends as the match, or as 0 when the last look found
    // nothing.
    WaitUntil([&] { return (found = FindTopWindow(processId, title, className)) != 0; },
              timeoutMs);
    return found;
}

bool WaitForWindowGone(HWND window, DWORD timeoutMs) {
    // Hidden counts as gone: a dialog that is hidden and not destroyed would otherwise run into
    // the timeout.
    return WaitUntil([&] { return !::IsWindow(window) || !::IsWindowVisible(window); },
                     timeoutMs);
}

HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

std::string ClassName(HWND window) {
    char name[256];
    // 0 means failure, for instance because the window has been destroyed; the name is then empty
    // and the unfilled buffer is not read.
    int length = ::GetClassNameA(window, name, sizeof(name));
    return std::string(name, length > 0 ? length : 0);
}

std::wstring Widen(const std::string& utf8) {
    // The first call measures, the second converts. The length is passed explicitly, so no
    // terminating null is counted and nulls inside the text survive. Empty text measures 0 and
    // skips the second call.
    int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), 0, 0);
    std::wstring wide(size, L'\0');
    if (size) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &wide[0], size);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    // Measured and converted in two calls, as in Widen. The sizes differ between the encodings:
    // U+00E9 is one UTF-16 unit but two bytes here.
    int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), 0, 0, 0, 0);
    std::string text(size, '\0');
    if (size) ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), &text[0], size, 0, 0);
    return text;
}

std::string Text(HWND window) {
    // WM_GETTEXT rather than GetWindowText: the latter does not ask windows of other
    // processes for the text of their controls. Wide, so that every character arrives.
    DWORD_PTR length = 0;
    // The time limit keeps a window whose thread does not answer from blocking the test; its text
    // then reads as empty.
    if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kTimeout, &length))
        return "";
    // WM_GETTEXT counts the null in the buffer size, so a text of 5 characters asks for 6.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, length + 1, (LPARAM)&text[0], SMTO_NORMAL,
                          kTimeout, &copied);
    // Cuts off the null, and the rest too if the text became shorter after it was measured.
    text.resize(copied);
    return Narrow(text);
}

std::string ItemText(HWND dialog, int id) { return Text(Item(dialog, id)); }

LONG Style(HWND window) { return ::GetWindowLongA(window, GWL_STYLE); }

bool IsChecked(HWND button) { return ::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool IsEnabled(HWND window) { return ::IsWindowEnabled(window) != 0; }

bool IsVisible(HWND window) { return ::IsWindowVisible(window) != 0; }

// GetWindowRect answers in screen coordinates. The RECT is then mapped as two points, its top left
// and bottom right corners.
RECT RectInParent(HWND window) {
    RECT rect;
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(window), (POINT*)&rect, 2);
    return rect;
}

// GetFocus knows only the calling thread's focus, so the thread that owns the given window is
// asked instead.
HWND FocusedWindow(HWND anyWindowOfThatThread) {
    GUITHREADINFO info;
    ZeroMemory(&info, sizeof(info));
    // GetGUIThreadInfo fails unless the size is filled in.
    info.cbSize = sizeof(info);
    DWORD thread = ::GetWindowThreadProcessId(anyWindowOfThatThread, 0);
    if (!::GetGUIThreadInfo(thread, &info)) return 0;
    return info.hwndFocus;
}

std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> items;
    // An error gives LB_ERR (-1), and the loop then adds nothing.
    int count = (int)::SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
        items.push_back(EntryText(list, LB_GETTEXTLEN, LB_GETTEXT, i));
    return items;
}

std::vector<int> ListSelection(HWND list) {
    std::vector<int> selected;
    // The style decides which message to use: in a multiple-selection list LB_GETCURSEL tells the
    // entry with the focus, not what is selected.
    if (Style(list) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
        int count = (int)::SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i)
            if (::SendMessageA(list, LB_GETSEL, i, 0) > 0) selected.push_back(i);
    } else {
        int current = (int)::SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (current != LB_ERR) selected.push_back(current);
    }
    return selected;
}

int ListHorizontalExtent(HWND list) {
    return (int)::SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
}

void SetListSelection(HWND list, const std::vector<int>& indices) {
    ::SendMessageA(list, LB_SETSEL, FALSE, -1);
    // Index -1 in the message above means every entry, so the old selection is cleared before the
    // new one is built. Empty `indices` leave nothing selected.
    for (size_t i = 0; i < indices.size(); ++i) ::SendMessageA(list, LB_SETSEL, TRUE, indices[i]);
}

std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    int count = (int)::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
        items.push_back(EntryText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, i));
    return items;
}

int ComboSelection(HWND combo) { return (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0); }

// CB_SETCURSEL does not notify the owner, so CBN_SELCHANGE is posted by hand, after the change,
// and the handler finds the new index in place.
void ChooseComboItem(HWND combo, int index) {
    ::SendMessageA(combo, CB_SETCURSEL, index, 0);
    ::PostMessageA(::GetParent(combo), WM_COMMAND,
                   MAKEWPARAM(::GetDlgCtrlID(combo), CBN_SELCHANGE), (LPARAM)combo);
}

void SetText(HWND window, const std::string& text) {
    // The platform carries WM_SETTEXT's text across processes; sent, so it has landed
    // when this returns.
    DWORD_PTR result;
    std::wstring wide = Widen(text);
    ::SendMessageTimeoutW(window, WM_SETTEXT, 0, (LPARAM)wide.c_str(), SMTO_NORMAL, kTimeout,
                          &result);
}

void Click(HWND button) { ::PostMessageA(button, BM_CLICK, 0, 0); }

void PostCommand(HWND dialog, int id, int code) {
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)::GetDlgItem(dialog, id));
}

void ClickAt(HWND window, int x, int y) {
    ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The low word of lParam is the repeat count 1, and the scan code starts at bit 16. The release
// also sets bits 30 and 31: the key was down and is now going up. Scan code 0x1C gives 0x001C0001,
// then 0xC01C0001.
void PressKey(HWND window, WORD virtualKey) {
    UINT scan = ::MapVirtualKeyA(virtualKey, 0);
    ::PostMessageA(window, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
    ::PostMessageA(window, WM_KEYUP, virtualKey, 1 | (scan << 16) | 0xC0000000);
}

bool ClickAndWait(HWND button, DWORD timeoutMs) {
    DWORD_PTR result;
    // The value the handler returned is dropped; what counts is whether the message came back in
    // time.
    return ::SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

bool SendCommand(HWND dialog, int id, int code, DWORD timeoutMs) {
    DWORD_PTR result;
    return ::SendMessageTimeoutA(dialog, WM_COMMAND, MAKEWPARAM(id, code),
                                 (LPARAM)::GetDlgItem(dialog, id), SMTO_NORMAL, timeoutMs,
                                 &result) != 0;
}

}  // namespace ui

namespace ui {

bool Sync(HWND window, DWORD timeoutMs) {
    DWORD_PTR result;
    // WM_NULL asks nothing of the window, so an answer shows just that its thread is handling
    // messages again.
    return ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

}  // namespace ui
