#include "InfoPage.h"

#include "runtime/pages/PageIds.h"

InfoPage::InfoPage(const Package& package)
    : WizardPage(INFO_PAGE_ID), m_package(package) {}

void InfoPage::DoDataExchange(DataExchange& dx) {
    dx.Control(1018, m_titleText);
    dx.Text(1017, m_text);
}

bool InfoPage::OnInitDialog() {
    m_text = m_package.GetInfoText();
    WizardPage::OnInitDialog();
    SetTitleFont();
    return true;
}
