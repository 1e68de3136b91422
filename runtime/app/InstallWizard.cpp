/*
 * Sets up the installer's wizard: the constructor hands the package, the choices and the report to
 * the pages that need them, OnInitDialog adds the pages under their ids, and Finish leads to the
 * installing page. The package is kept by reference and must outlive the wizard.
 */
#include "InstallWizard.h"

InstallWizard::InstallWizard(const Package& package, Choices& choices, InstallReport& report)
    : WizardDialog(TEMPLATE_ID), m_package(package), m_welcomePage(package),
      m_licensePage(package), m_infoPage(package), m_destinationPage(package, choices),
      m_tasksPage(choices), m_readyPage(package),
      m_installingPage(package, choices, report) {}

bool InstallWizard::OnInitDialog() {
    m_title = m_package.GetProductName() + " Setup";
    SetPlaceholderId(PLACEHOLDER_ID);
    SetText(m_title.c_str());
    AddPage(m_welcomePage, WELCOME_PAGE_ID);
    AddPage(m_licensePage, LICENSE_PAGE_ID);
    AddPage(m_infoPage, INFO_PAGE_ID);
    AddPage(m_destinationPage, DESTINATION_PAGE_ID);
    AddPage(m_tasksPage, TASKS_PAGE_ID);
    AddPage(m_readyPage, READY_PAGE_ID);
    AddPage(m_installingPage, INSTALLING_PAGE_ID);
    // The base's own set-up comes after the placeholder and the pages have been given to it.
    WizardDialog::OnInitDialog();
    return true;
}

// Finish does not end the wizard's work; it starts the page that installs.
void InstallWizard::OnFinished() { ShowWorkPage(m_installingPage); }
