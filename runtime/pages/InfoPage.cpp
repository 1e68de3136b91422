/*
 * Passes the package's information text to the page's text control through the data exchange.
 */
#include "InfoPage.h"

#include "runtime/RuntimeIds.h"

InfoPage::InfoPage(const Package& package)
    : WizardPage(INFO_PAGE_ID), m_package(package) {}

void InfoPage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Text(IDC_INFO_TEXT, m_text);
}

bool InfoPage::OnInitDialog() {
    // Set before the base initialisation, so that the exchange finds the text in m_text.
    m_text = m_package.GetInfoText();
    WizardPage::OnInitDialog();
    SetTitleFont();
    return true;
}
