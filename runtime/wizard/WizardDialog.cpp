/*
 * Runs a wizard whose pages are child dialogs shown one at a time in the place of a placeholder
 * control. Buttons and keys arrive in OnCommand, which calls OnNext, OnBack, OnFinish or OnCancel
 * or passes the command to the active page. Moving on asks the active page first, picks a target
 * by order or dialog id, and leaves the switch to ShowPage. A page's window is created on its
 * first showing and kept until OnDestroy; m_created marks the pages that take part in finishing,
 * cancelling and destruction, m_active the one on view.
 */
#include "WizardDialog.h"

#include <string.h>

WizardDialog::WizardDialog(int templateId, HWND parent)
    : Dialog(templateId, parent), m_pages(0), m_pageCount(0), m_pageCapacity(0),
      m_placeholderId(0) {}

// Only the array is freed: the pages belong to the caller and must outlive their use here.
WizardDialog::~WizardDialog() { delete[] m_pages; }

// The order of the calls is the order of the wizard. The array grows by ten, so the eleventh page
// moves the pointers into one of twenty; if that allocation gives null, the old array stays as it
// was.
bool WizardDialog::AddPage(WizardPage& page, int dialogId) {
    if (m_pageCount == m_pageCapacity) {
        int capacity = m_pageCapacity + 10;
        WizardPage** pages = new WizardPage*[capacity];
        if (!pages) return false;
        if (m_pageCount) memcpy(pages, m_pages, m_pageCount * sizeof(WizardPage*));
        delete[] m_pages;
        m_pages = pages;
        m_pageCapacity = capacity;
    }
    m_pages[m_pageCount++] = &page;
    page.m_dialogId = dialogId;
    return true;
}

int WizardDialog::IndexOf(const WizardPage* page) const {
    for (int i = 0; i < m_pageCount; ++i)
        if (m_pages[i] == page) return i;
    return -1;
}

// The start may lie outside the array, which gives 0; callers rely on this when they step past
// either end. With three pages of which the middle one does not apply, a start at 1 with step 1
// gives page 2, and with step -1 page 0.
WizardPage* WizardDialog::ApplyingPage(int index, int step) const {
    for (; index >= 0 && index < m_pageCount; index += step)
        if (m_pages[index]->Applies()) return m_pages[index];
    return 0;
}

// A page named by its dialog id is taken as it is, without asking Applies.
WizardPage* WizardDialog::FindPage(int id) const {
    for (int i = 0; i < m_pageCount; ++i)
        if (m_pages[i]->m_dialogId == id) return m_pages[i];
    return 0;
}

WizardPage* WizardDialog::GetActivePage() const {
    for (int i = 0; i < m_pageCount; ++i)
        if (m_pages[i]->m_active) return m_pages[i];
    return 0;
}

// IsChild is true for controls at any depth inside the page, but not for the page window itself.
WizardPage* WizardDialog::PageHolding(HWND window) const {
    WizardPage* active = GetActivePage();
    return active && window && ::IsChild(active->GetSafeHwnd(), window) ? active : 0;
}

bool WizardDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    // WS_EX_CONTROLPARENT lets the dialog manager step into the page's controls when Tab is
    // pressed.
    LONG exStyle = ::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, exStyle | WS_EX_CONTROLPARENT);
    ShowFirstPage();
    return true;
}

// The new page is created before the old one is asked to leave, so a failed creation leaves the
// old page on view. False also means that the active page refused to go; callers then leave their
// buttons unchanged.
bool WizardDialog::ShowPage(WizardPage* page) {
    if (!page) return false;
    if (!page->GetSafeHwnd()) {
        if (!page->Create(page->m_dialogId, m_hWnd)) return false;
        page->m_created = true;
        page->m_wizard = this;
        if (!page->OnCreatePage()) return false;
    }
    // This must come before DeactivateActivePage, after which no page is active and PageHolding
    // would find none.
    WizardPage* focusPage = PageHolding(::GetFocus());
    bool focusLeaves = focusPage && focusPage != page;
    if (!DeactivateActivePage()) return false;

    // Without a placeholder the page goes to the client area's corner. Otherwise the screen
    // position becomes a client one: a placeholder at (310, 240) with the client area starting at
    // (300, 200) gives (10, 40).
    RECT place = {0, 0, 0, 0};
    HWND placeholder = GetItem(m_placeholderId);
    if (placeholder) {
        ::GetWindowRect(placeholder, &place);
        ::MapWindowPoints(0, m_hWnd, (POINT*)&place, 2);
    }
    HWND pageWindow = page->GetSafeHwnd();
    ::SetWindowPos(pageWindow, 0, place.left, place.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::EnableWindow(pageWindow, TRUE);
    ::ShowWindow(pageWindow, SW_SHOW);
    // Painted at once, with its controls.
    ::RedrawWindow(pageWindow, 0, 0, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    // Keys typed after Enter in a field must not go on into the hidden page's controls.
    if (focusLeaves) {
        // A page without a tab stop leaves the focus to the Next button. WM_NEXTDLGCTL, unlike
        // SetFocus, also keeps the default button's border right.
        HWND first = ::GetNextDlgTabItem(pageWindow, 0, FALSE);
        if (!first || !::IsChild(pageWindow, first)) first = GetItem(NEXT_ID);
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, (WPARAM)first, TRUE);
    }

    // While OnSetActive runs, GetActivePage still returns 0.
    page->OnSetActive();
    page->m_active = true;
    return true;
}

bool WizardDialog::DeactivateActivePage() {
    WizardPage* active = GetActivePage();
    if (!active) return true;
    // The page can refuse, and then stays visible and active.
    if (!active->OnKillActive()) return false;
    ::ShowWindow(active->GetSafeHwnd(), SW_HIDE);
    active->m_active = false;
    return true;
}

bool WizardDialog::ShowFirstPage() {
    WizardPage* first = ApplyingPage(0, 1);
    if (!DeactivateActivePage()) return false;
    EnableItem(BACK_ID, false);
    // A second applying page decides between Next and Finish; with a single one the wizard can be
    // finished at once.
    bool several = first && ApplyingPage(IndexOf(first) + 1, 1);
    EnableItem(FINISH_ID, !several);
    EnableItem(NEXT_ID, several);
    return ShowPage(first);
}

void WizardDialog::OnNext() {
    WizardPage* active = GetActivePage();
    if (!active) return;
    // The page answers -1 to stay, 0 to go to the next applying page, or the dialog id of the page
    // to go to.
    int r = active->OnWizardNext();
    if (r == -1) return;
    WizardPage* target;
    if (r == 0) target = ApplyingPage(IndexOf(active) + 1, 1);
    else target = FindPage(r);
    if (!target || !ShowPage(target)) return;
    if (!ApplyingPage(IndexOf(target) + 1, 1)) {
        EnableItem(NEXT_ID, false);
        EnableItem(FINISH_ID, true);
    }
    EnableItem(BACK_ID, true);
}

// Mirrors OnNext with the same answers. From page 2 of 0 to 2, with page 1 not applying, the walk
// reaches page 0; nothing applies before it, so Back is disabled.
void WizardDialog::OnBack() {
    WizardPage* active = GetActivePage();
    if (!active) return;
    int r = active->OnWizardBack();
    if (r == -1) return;
    WizardPage* target;
    if (r == 0) target = ApplyingPage(IndexOf(active) - 1, -1);
    else target = FindPage(r);
    if (!target || !ShowPage(target)) return;
    if (!ApplyingPage(IndexOf(target) - 1, -1)) {
        EnableItem(BACK_ID, false);
        EnableItem(FINISH_ID, false);
    }
    EnableItem(NEXT_ID, true);
}

void WizardDialog::OnFinish() {
    WizardPage* active = GetActivePage();
    if (!active || !active->OnKillActive()) return;
    // Pages never shown have no window and are not asked. One refusal stops the finish, with the
    // active page still marked active.
    for (int i = 0; i < m_pageCount; ++i)
        if (m_pages[i]->m_created && !m_pages[i]->OnWizardFinish()) return;
    UpdateData(true);
    OnFinished();
}

// With all three buttons off, only Cancel is left to the user. The focus goes there before
// ShowPage, which then finds it outside any page and leaves it alone.
bool WizardDialog::ShowWorkPage(WizardPage& page) {
    EnableItem(BACK_ID, false);
    EnableItem(NEXT_ID, false);
    EnableItem(FINISH_ID, false);
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, (WPARAM)GetItem(IDCANCEL), TRUE);
    return ShowPage(&page);
}

void WizardDialog::OnCancel() {
    // Any created page can veto the cancel.
    for (int i = 0; i < m_pageCount; ++i)
        if (m_pages[i]->m_created && !m_pages[i]->OnQueryCancel()) return;
    Dialog::OnCancel();
}

// Enter: a page's push button that has the focus is pressed; otherwise Enter moves on
// like Next, or like Finish on the last page.
void WizardDialog::OnOK() {
    HWND focus = ::GetFocus();
    const LRESULT pushButton = DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;
    // Check boxes and radio buttons report neither flag, so Enter on them moves the wizard on.
    if (PageHolding(focus) && (::SendMessageW(focus, WM_GETDLGCODE, 0, 0) & pushButton)) {
        ::SendMessageW(focus, BM_CLICK, 0, 0);
        return;
    }
    // Next comes first when both are enabled; on a work page both are disabled and Enter does
    // nothing.
    if (IsButtonEnabled(NEXT_ID)) OnNext();
    else if (IsButtonEnabled(FINISH_ID)) OnFinish();
}

bool WizardDialog::OnCommand(int id, int code, HWND control) {
    // Enter and Escape arrive as IDOK and IDCANCEL with code 0, which equals BN_CLICKED, so they
    // pass this test.
    if (code != BN_CLICKED) return false;
    switch (id) {
    case BACK_ID: OnBack(); return true;
    case NEXT_ID: OnNext(); return true;
    case FINISH_ID: OnFinish(); return true;
    case IDCANCEL: {
        // Escape while a page's control has the focus belongs to that page, whose cancel
        // does nothing; the Cancel button, Escape on the wizard's own buttons and the
        // close box cancel the wizard.
        WizardPage* active = PageHolding(::GetFocus());
        if (active) {
            active->OnCancel();
            return true;
        }
        OnCancel();
        return true;
    }
    case IDOK:
        OnOK();
        return true;
    }
    // The dialog manager sends a page's default button to the wizard: it belongs to the page.
    WizardPage* active = PageHolding(control);
    if (active) {
        ::SendMessageW(active->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)control);
        return true;
    }
    return false;
}

INT_PTR WizardDialog::OnMessage(UINT message, WPARAM, LPARAM, bool& handled) {
    // The close box (and Alt+F4) cancels the wizard wherever the focus is.
    if (message == WM_CLOSE) {
        // Called directly, since an IDCANCEL through OnCommand would end at the page that has the
        // focus.
        OnCancel();
        handled = true;
    }
    return 0;
}

void WizardDialog::OnDestroy() {
    for (int i = 0; i < m_pageCount; ++i) {
        WizardPage* page = m_pages[i];
        // Each created page is asked, not just the active one; one that refuses is skipped and
        // gets no OnDestroyPage.
        if (!page->m_created || !page->OnKillActive()) continue;
        page->OnDestroyPage();
        page->DestroyWindow();
        page->m_created = false;
    }
    Dialog::OnDestroy();
}
