#include "LicensePage.h"

#include "framework/MessageBox.h"
#include "runtime/pages/PageIds.h"
#include "runtime/reader/PackageReader.h"

enum { ACCEPT_ID = 1011, DECLINE_ID = 1012 };

LicensePage::LicensePage() : WizardPage(LICENSE_PAGE_ID) {}

void LicensePage::DoDataExchange(DataExchange& dx) {
    dx.Control(1018, m_titleText);
    dx.Text(1017, m_text);
}

bool LicensePage::OnInitDialog() {
    m_text = g_packageReader.GetLicenseText();
    WizardPage::OnInitDialog();
    SetTitleFont();
    ::CheckRadioButton(m_hWnd, ACCEPT_ID, DECLINE_ID, DECLINE_ID);
    return true;
}

int LicensePage::OnWizardNext() {
    int target = g_packageReader.GetInfoText().IsEmpty() ? DESTINATION_PAGE_ID : 0;
    if (::IsDlgButtonChecked(m_hWnd, DECLINE_ID) == BST_CHECKED) {
        ShowMessage("You must accept the agreement to continue with the installation.", MB_OK);
        return -1;
    }
    return target;
}
