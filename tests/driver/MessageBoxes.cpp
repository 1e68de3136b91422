/*
 * Finds a message box of another process, reads it into a MessageBoxView and presses its buttons.
 * WaitForMessageBox repeats the search until a box turns up, then gathers title, text, icon and
 * buttons from its controls. The icon is told by drawing each standard icon into memory and
 * comparing it with a copy of the screen, so the icon must be uncovered while the box is read.
 */
#include "MessageBoxes.h"

#include <algorithm>

#include "Controls.h"

namespace ui {

namespace {

// Control ids of a message box: its text, and its icon (Wine's, then Windows' id).
const int kTextId = 0xFFFF;
const int kIconIds[] = {1088, 20};

HWND IconControl(HWND box) {
    for (size_t i = 0; i < sizeof(kIconIds) / sizeof(kIconIds[0]); ++i) {
        HWND icon = ::GetDlgItem(box, kIconIds[i]);
        if (icon) return icon;
    }
    return 0;
}

// 32-bit pixels of a width x height image, top row first.
class Pixels {
public:
    Pixels(int width, int height) : m_dc(::CreateCompatibleDC(0)), m_bits(0), m_count(width * height) {
        BITMAPINFO info;
        ZeroMemory(&info, sizeof(info));
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // Negative height puts the top row first; a positive one would store the image bottom up.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // m_bits points into memory that belongs to the bitmap and is valid until the destructor
        // deletes it.
        m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, (void**)&m_bits, 0, 0);
        m_old = ::SelectObject(m_dc, m_bitmap);
    }
    // The old bitmap is selected back first, because a bitmap still selected into a DC cannot be
    // deleted.
    ~Pixels() {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    bool SameAs(const Pixels& other) const {
        ::GdiFlush();
        // GDI may batch drawing, hence the flush before the bits are read directly. The mask drops
        // the top byte, which carries no colour. Both images must have the same size, since only
        // this one's count is used.
        for (int i = 0; i < m_count; ++i)
            if ((m_bits[i] & 0xFFFFFF) != (other.m_bits[i] & 0xFFFFFF)) return false;
        return true;
    }

private:
    HDC m_dc;
    DWORD* m_bits;
    int m_count;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

struct ButtonSearch {
    // The left edge comes first so that sorting goes by position: (200, IDNO) and (100, IDYES)
    // come out as IDYES, IDNO.
    std::vector<std::pair<int, int> > buttons;  // left edge, id
};

BOOL CALLBACK CollectButton(HWND child, LPARAM param) {
    if (ClassName(child) == "Button" && ::IsWindowVisible(child)) {
        RECT rect;
        ::GetWindowRect(child, &rect);
        ((ButtonSearch*)param)->buttons.push_back(std::make_pair((int)rect.left, ::GetDlgCtrlID(child)));
    }
    return TRUE;
}

}  // namespace

// The class #32770 is shared by other dialogs, the file dialogs among them, so the text and icon
// controls must be there too.
HWND FindMessageBox(DWORD processId) {
    std::vector<HWND> windows = TopWindows(processId);
    for (size_t i = 0; i < windows.size(); ++i)
        if (ClassName(windows[i]) == "#32770" && ::GetDlgItem(windows[i], kTextId) &&
            IconControl(windows[i]))
            return windows[i];
    return 0;
}

UINT MessageBoxIcon(HWND box) {
    HWND icon = IconControl(box);
    if (!icon || !::IsWindowVisible(icon) || !::SendMessageA(icon, STM_GETICON, 0, 0))
        return 0;
    RECT rect;
    ::GetWindowRect(icon, &rect);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    static const struct { LPCSTR resource; UINT style; } kIcons[] = {
        {IDI_EXCLAMATION, MB_ICONEXCLAMATION}, {IDI_ASTERISK, MB_ICONINFORMATION},
        {IDI_HAND, MB_ICONERROR}, {IDI_QUESTION, MB_ICONQUESTION}};
    UINT found = 0;
    // The box may not have painted yet: look again for a while.
    WaitUntil([&] {
        // Copied anew at each look, since the box may paint between two of them.
        Pixels screen(width, height);
        HDC screenDc = ::GetDC(0);
        ::BitBlt(screen.Dc(), 0, 0, width, height, screenDc, rect.left, rect.top, SRCCOPY);
        ::ReleaseDC(0, screenDc);
        for (size_t i = 0; i < sizeof(kIcons) / sizeof(kIcons[0]); ++i) {
            // The icon's transparent parts show the dialog's background, so the comparison image
            // is filled with that colour before the icon is drawn.
            Pixels drawn(width, height);
            RECT all = {0, 0, width, height};
            ::FillRect(drawn.Dc(), &all, ::GetSysColorBrush(COLOR_3DFACE));
            ::DrawIcon(drawn.Dc(), 0, 0, ::LoadIconA(0, kIcons[i].resource));
            if (drawn.SameAs(screen)) {
                found = kIcons[i].style;
                return true;
            }
        }
        return false;
    }, 5000);
    // Still 0 when no standard icon matched within the 5 seconds.
    return found;
}

bool WaitForMessageBox(DWORD processId, MessageBoxView& view, DWORD timeoutMs) {
    // Cleared first, so that after a timeout the caller does not see the previous box.
    view = MessageBoxView();
    HWND box = 0;
    if (!WaitUntil([&] { return (box = FindMessageBox(processId)) != 0; }, timeoutMs))
        return false;
    view.window = box;
    view.title = Text(box);
    view.text = ItemText(box, kTextId);
    view.icon = MessageBoxIcon(box);
    ButtonSearch search;
    ::EnumChildWindows(box, CollectButton, (LPARAM)&search);
    std::sort(search.buttons.begin(), search.buttons.end());
    for (size_t i = 0; i < search.buttons.size(); ++i) view.buttons.push_back(search.buttons[i].second);
    return true;
}

bool AnswerMessageBox(HWND box, int buttonId, DWORD timeoutMs) {
    HWND button = ::GetDlgItem(box, buttonId);
    // A button the box does not have fails at once instead of waiting for the timeout.
    if (!button) return false;
    Click(button);
    return WaitForWindowGone(box, timeoutMs);
}

}  // namespace ui
