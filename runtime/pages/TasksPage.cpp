#include "TasksPage.h"

#include "runtime/RuntimeIds.h"
#include "runtime/reader/PackageReader.h"

TasksPage::TasksPage() : WizardPage(TASKS_PAGE_ID) {}

void TasksPage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Control(IDC_TASK_DESKTOP, m_desktopBox);
    dx.Control(IDC_TASK_START_MENU, m_startMenuBox);
    dx.Control(IDC_TASK_STARTUP, m_startupBox);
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
