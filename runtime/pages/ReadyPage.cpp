#include "ReadyPage.h"

#include "framework/MessageBox.h"
#include "runtime/install/InstallReport.h"
#include "runtime/RuntimeIds.h"
#include "runtime/reader/PackageReader.h"

ReadyPage::ReadyPage() : WizardPage(READY_PAGE_ID) {}

void ReadyPage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Control(IDC_READY_INTRO, m_introText);
}

bool ReadyPage::OnInitDialog() {
    WizardPage::OnInitDialog();
    m_introText.SetText(("Setup is now ready to begin installing " +
                         g_packageReader.GetProductName() + " on your computer.").c_str());
    SetTitleFont();
    return true;
}

// The installation goes on past single failures; the message then says that it did not
// complete and names what failed, instead of claiming success.
bool ReadyPage::OnWizardFinish() {
    InstallReport report;
    g_packageReader.RunInstallation(report);
    g_packageReader.CloseArchive();
    String name = g_packageReader.GetProductName();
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
