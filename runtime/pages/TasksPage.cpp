/*
 * Copies the three shortcut choices into check boxes when the page is set up, and back at Finish.
 * In between the boxes alone hold the user's changes, so without a Finish the choices stay as they
 * were.
 */
#include "TasksPage.h"

#include "runtime/RuntimeIds.h"

TasksPage::TasksPage(Choices& choices) : WizardPage(TASKS_PAGE_ID), m_choices(choices) {}

void TasksPage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Control(IDC_TASK_DESKTOP, m_desktopBox);
    dx.Control(IDC_TASK_START_MENU, m_startMenuBox);
    dx.Control(IDC_TASK_STARTUP, m_startupBox);
}

bool TasksPage::OnInitDialog() {
    WizardPage::OnInitDialog();
    // The shortcuts proposed (the desktop's), or those the command line gave.
    m_desktopBox.SetCheck(m_choices.desktopShortcut);
    m_startMenuBox.SetCheck(m_choices.startMenuShortcut);
    m_startupBox.SetCheck(m_choices.startupShortcut);
    SetTitleFont();
    return true;
}

// Any combination of boxes is valid, none included, so this page never refuses Finish.
bool TasksPage::OnWizardFinish() {
    m_choices.desktopShortcut = m_desktopBox.IsChecked();
    m_choices.startMenuShortcut = m_startMenuBox.IsChecked();
    m_choices.startupShortcut = m_startupBox.IsChecked();
    return true;
}
