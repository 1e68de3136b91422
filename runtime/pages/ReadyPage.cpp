#include "ReadyPage.h"

#include "framework/MessageBox.h"
#include "runtime/RuntimeIds.h"
#include "runtime/install/InstallReport.h"
#include "runtime/install/Installation.h"

ReadyPage::ReadyPage(const Package& package, const Choices& choices, InstallReport& report)
    : WizardPage(READY_PAGE_ID), m_package(package), m_choices(choices), m_report(report) {}

void ReadyPage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Control(IDC_READY_INTRO, m_introText);
}

bool ReadyPage::OnInitDialog() {
    WizardPage::OnInitDialog();
    m_introText.SetText(("Setup is now ready to begin installing " +
                         m_package.GetProductName() + " on your computer.").c_str());
    SetTitleFont();
    return true;
}

// The installation goes on past single failures; the message then says that it did not
// complete and names what failed, instead of claiming success.
bool ReadyPage::OnWizardFinish() {
    InstallReport& report = m_report;
    Install(m_package, m_choices, report);
    const String& name = m_package.GetProductName();
    if (report.IsEmpty()) {
        ShowMessage(("Installation of " + name + " has been successfully completed.").c_str(),
                    MB_OK);
    } else {
        ShowMessage(("Installation of " + name + " did not complete. " +
                     "These could not be installed:\r\n\r\n" + report.GetText()).c_str(),
                    MB_OK);
    }
    return true;
}
