#include "TasksPage.h"

#include "runtime/pages/PageIds.h"

TasksPage::TasksPage(Choices& choices) : WizardPage(TASKS_PAGE_ID), m_choices(choices) {}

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
    m_choices.desktopShortcut = m_desktopBox.IsChecked();
    m_choices.startMenuShortcut = m_startMenuBox.IsChecked();
    m_choices.startupShortcut = m_startupBox.IsChecked();
    return true;
}
