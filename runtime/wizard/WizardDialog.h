#pragma once
#include "framework/Dialog.h"
#include "runtime/RuntimeIds.h"
#include "WizardPage.h"

// A top-level dialog with the buttons Back, Next, Finish and Cancel and one page at a
// time shown over a placeholder control. The wizard keeps the pages in the order they
// were added but does not own them; which of them are shown it decides here alone, by
// what each page says of itself (WizardPage::Applies).
class WizardDialog : public Dialog {
public:
    enum { BACK_ID = IDC_WIZARD_BACK, NEXT_ID = IDC_WIZARD_NEXT, FINISH_ID = IDC_WIZARD_FINISH };

    WizardDialog(int templateId, HWND parent = 0);
    virtual ~WizardDialog();

    void SetPlaceholderId(int id) { m_placeholderId = id; }
    // Appends the page and gives it its dialog id; false when no memory was left.
    bool AddPage(WizardPage& page, int dialogId);

protected:
    // Gives the window WS_EX_CONTROLPARENT, so that the keyboard reaches the pages'
    // controls, then shows the first page.
    virtual bool OnInitDialog();
    virtual bool OnCommand(int id, int code, HWND control);
    // Enter: presses a page's focused push button, else moves on like Next (or Finish).
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnDestroy();
    virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    void OnBack();
    void OnNext();
    void OnFinish();
    // Every page agreed to Finish: the default ends the wizard with FINISH_ID.
    virtual void OnFinished() { EndDialog(FINISH_ID); }
    // Shows a page for the work that follows Finish: Back, Next and Finish are disabled
    // and Cancel has the focus. The page ends the wizard when its work is done.
    bool ShowWorkPage(WizardPage& page);

    WizardPage* FindPage(int id) const;
    WizardPage* GetActivePage() const;
    bool ShowPage(WizardPage* page);
    bool DeactivateActivePage();
    bool ShowFirstPage();

private:
    int IndexOf(const WizardPage* page) const;
    // The nearest page from `index` on, in the direction of `step`, that applies; or 0.
    WizardPage* ApplyingPage(int index, int step) const;
    // The active page when `window` is one of its controls; else 0.
    WizardPage* PageHolding(HWND window) const;
    bool IsButtonEnabled(int id) const {
        HWND button = GetItem(id);
        return button && !(::GetWindowLongW(button, GWL_STYLE) & WS_DISABLED);
    }

    // The page list grows in blocks of ten entries.
    WizardPage** m_pages;
    int m_pageCount;
    int m_pageCapacity;
    int m_placeholderId;
};
