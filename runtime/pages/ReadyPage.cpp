/*
 * Puts the product's name into the sentence that announces the installation; the page only reads
 * the package and neither changes a choice nor starts the work itself.
 */
#include "ReadyPage.h"

#include "runtime/RuntimeIds.h"

ReadyPage::ReadyPage(const Package& package) : WizardPage(READY_PAGE_ID), m_package(package) {}

void ReadyPage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Control(IDC_READY_INTRO, m_introText);
}

bool ReadyPage::OnInitDialog() {
    WizardPage::OnInitDialog();
    m_introText.SetText(String::Format("Setup is now ready to begin installing %s on your "
                                       "computer.", m_package.GetProductName().c_str()));
    SetTitleFont();
    return true;
}
