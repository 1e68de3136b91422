#include "LicensePage.h"

#include "framework/MessageBox.h"
#include "runtime/RuntimeIds.h"
#include "runtime/reader/PackageReader.h"

enum { ACCEPT_ID = IDC_ACCEPT, DECLINE_ID = IDC_DECLINE };

LicensePage::LicensePage() : WizardPage(LICENSE_PAGE_ID) {}

void LicensePage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Text(IDC_LICENSE_TEXT, m_text);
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
