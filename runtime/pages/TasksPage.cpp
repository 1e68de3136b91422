#include "TasksPage.h"

#include "runtime/pages/PageIds.h"
#include "runtime/reader/PackageReader.h"

TasksPage::TasksPage() : WizardPage(TASKS_PAGE_ID) {}

void TasksPage::DoDataExchange(DataExchange& dx) {
    dx.Control(1018, m_titleText);
    dx.Control(1022, m_desktopBox);
    dx.Control(1023, m_startMenuBox);
    dx.Control(1024, m_startupBox);
}

bool TasksPage::OnInitDialog() {
    WizardPage::OnInitDialog();
    m_desktopBox.SetCheck(true);
    SetTitleFont();
    return true;
}

bool TasksPage::OnWizardFinish() {
    g_packageReader.SetDesktopShortcut(m_desktopBox.IsChecked());
    g_packageReader.SetStartMenuShortcut(m_startMenuBox.IsChecked());
    g_packageReader.SetStartupShortcut(m_startupBox.IsChecked());
    return true;
}
