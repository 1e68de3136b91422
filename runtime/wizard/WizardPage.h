#pragma once
#include "framework/Dialog.h"
#include "framework/Scoped.h"
#include "runtime/RuntimeIds.h"

class WizardDialog;

// Base of every page of a WizardDialog: a child dialog from its own template, created the
// first time the wizard shows it and afterwards only hidden and shown. Pages steer the
// navigation through the hooks below, which only the wizard calls. Every page has the same
// look: a white background, a bold title font and one colour rule for its controls.
class WizardPage : public Dialog {
    friend class WizardDialog;

public:
    explicit WizardPage(int dialogId, HWND parent = 0);

    enum { TITLE_ID = IDC_PAGE_TITLE, WEB_LINK_ID = IDC_WEB_LINK };

protected:
    // false abandons showing the page (its window stays created).
    virtual bool OnCreatePage() { return true; }
    virtual void OnDestroyPage() {}
    // false keeps the page: no Back, Next or Finish leaves it.
    virtual bool OnKillActive() { return true; }
    virtual void OnSetActive() {}
    // false refuses Cancel.
    virtual bool OnQueryCancel() { return true; }
    // Whether the page takes part at all: Back and Next step over a page that does not.
    virtual bool Applies() const { return true; }
    // 0 = the neighbouring page in the list that applies, -1 = stay, other = dialog id of
    // the page to show.
    virtual int OnWizardBack() { return 0; }
    virtual int OnWizardNext() { return 0; }
    // false stops the Finish.
    virtual bool OnWizardFinish() { return true; }

    // Makes the title font and the background brush after the data exchange.
    virtual bool OnInitDialog();
    // The wizard decides about Enter and Cancel; a page never ends itself.
    virtual void OnOK() {}
    virtual void OnCancel() {}
    virtual HBRUSH OnCtlColor(HDC dc, HWND control, int ctlType);

    // Sets the bold title font on the page's title static.
    void SetTitleFont();

    Font m_titleFont;
    Brush m_backgroundBrush;
    WizardDialog* m_wizard;
    bool m_created;
    bool m_active;
    int m_dialogId;
};
