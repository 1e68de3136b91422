#include "InfoPage.h"

#include "runtime/RuntimeIds.h"
#include "runtime/reader/PackageReader.h"

InfoPage::InfoPage() : WizardPage(INFO_PAGE_ID) {}

void InfoPage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Text(IDC_INFO_TEXT, m_text);
}

bool InfoPage::OnInitDialog() {
    m_text = g_packageReader.GetInfoText();
    WizardPage::OnInitDialog();
    SetTitleFont();
    return true;
}

// Back to the License page, or to Welcome when there is no license to show.
int InfoPage::OnWizardBack() {
    return g_packageReader.GetLicenseText().IsEmpty() ? WELCOME_PAGE_ID : LICENSE_PAGE_ID;
}
