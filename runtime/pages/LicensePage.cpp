/*
 * Shows the license text and holds back Next while the decline button is checked.
 */
#include "LicensePage.h"

#include "framework/MessageBox.h"
#include "runtime/RuntimeIds.h"

enum { ACCEPT_ID = IDC_ACCEPT, DECLINE_ID = IDC_DECLINE };

LicensePage::LicensePage(const Package& package)
    : WizardPage(LICENSE_PAGE_ID), m_package(package) {}

void LicensePage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Text(IDC_LICENSE_TEXT, m_text);
}

bool LicensePage::OnInitDialog() {
    // Set before the base initialisation, so that the exchange finds the text in m_text.
    m_text = m_package.GetLicenseText();
    WizardPage::OnInitDialog();
    SetTitleFont();
    // A new page's radio buttons are both clear: declining is the choice to start from.
    ::SendMessageW(GetItem(DECLINE_ID), BM_SETCHECK, BST_CHECKED, 0);
    return true;
}

// Only the decline button is asked. OnInitDialog checks it, so a user who touches nothing is
// refused with -1.
int LicensePage::OnWizardNext() {
    if (::SendMessageW(GetItem(DECLINE_ID), BM_GETCHECK, 0, 0) == BST_CHECKED) {
        ShowMessage("You must accept the agreement to continue with the installation.", MB_OK);
        return -1;
    }
    return 0;
}
