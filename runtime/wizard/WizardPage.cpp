#include "WizardPage.h"

#include <string.h>

WizardPage::WizardPage(int dialogId, HWND parent)
    : Dialog(dialogId, parent), m_wizard(0), m_created(false), m_active(false),
      m_dialogId(dialogId) {}

namespace {

const WideChar kTitleFace[] = L"MS Sans Serif";

}  // namespace

bool WizardPage::OnInitDialog() {
    Dialog::OnInitDialog();
    int dpi;
    {
        WindowDC screen(0);
        dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    }
    LOGFONTW title;
    ZeroMemory(&title, sizeof title);
    // 16 pixels at 96 DPI, rounded to the nearest as MulDiv rounds (halves away from 0);
    // the program is DPI-aware, so it scales the title itself.
    title.lfHeight = -(16 * dpi + 48) / 96;
    title.lfWeight = FW_BOLD;
    title.lfCharSet = DEFAULT_CHARSET;
    memcpy(title.lfFaceName, kTitleFace, sizeof kTitleFace);
    m_titleFont.Attach(::CreateFontIndirectW(&title));
    m_backgroundBrush.Attach(::CreateSolidBrush(RGB(255, 255, 255)));
    return true;
}

void WizardPage::SetTitleFont() {
    ::SendMessageW(GetItem(TITLE_ID), WM_SETFONT, (WPARAM)m_titleFont.Get(), TRUE);
}

// Every control sits on white; titles are dark blue, the web link a lighter blue, all
// other text black. The page answers every request itself, so a control that would
// colour itself is coloured by this rule too.
HBRUSH WizardPage::OnCtlColor(HDC dc, HWND control, int ctlType) {
    switch (ctlType) {
    case CTLCOLOR_STATIC: {
        int id = (int)::GetWindowLongW(control, GWL_ID);
        COLORREF text = RGB(0, 0, 0);
        if (id == TITLE_ID) text = RGB(0, 0, 150);
        else if (id == WEB_LINK_ID) text = RGB(0, 0, 190);
        ::SetTextColor(dc, text);
        ::SetBkColor(dc, RGB(255, 255, 255));
        break;
    }
    case CTLCOLOR_EDIT: case CTLCOLOR_LISTBOX: case CTLCOLOR_BTN: case CTLCOLOR_SCROLLBAR:
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SetBkColor(dc, RGB(255, 255, 255));
        break;
    }
    return m_backgroundBrush.Get();
}
