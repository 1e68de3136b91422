/*
 * Writes the product's name into the greeting, sets up or hides the web link, and guards the way
 * to the next page. The guard asks the process finder whether the product is running and keeps no
 * result between calls.
 */
#include "WelcomePage.h"

#include "framework/MessageBox.h"
#include "runtime/RuntimeIds.h"
#include "runtime/install/Installation.h"
#include "runtime/system/ProcessFinder.h"

WelcomePage::WelcomePage(const Package& package)
    : WizardPage(WELCOME_PAGE_ID), m_package(package) {}

void WelcomePage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Control(IDC_WELCOME_INTRO, m_introText);
    dx.Control(IDC_WEB_LINK, m_webLink);
}

bool WelcomePage::OnInitDialog() {
    WizardPage::OnInitDialog();
    SetTitleFont();
    const String& name = m_package.GetProductName();
    m_titleText.SetText(String::Format("Welcome to the %s Setup Wizard.", name.c_str()));
    m_introText.SetText(String::Format("This will install %s on your computer.", name.c_str()));

    const String& caption = m_package.GetWebCaption();
    // The caption alone decides whether the link is shown; without one the address is not even
    // read.
    if (caption.IsEmpty()) {
        m_webLink.Show(SW_HIDE);
    } else {
        m_webLink.SetCaption(caption);
        m_webLink.SetUrl(m_package.GetWebUrl());
        m_webLink.m_openInNewWindow = true;
    }
    return true;
}

// Checked anew at every Next: the user may close the program and try again.
int WelcomePage::OnWizardNext() {
    if (IsProductRunning(m_package, g_processFinder)) {
        ShowMessage(String::Format("You must first close all of %s's programs before "
                                   "continuing with the installation.",
                                   m_package.GetProductName().c_str()), MB_OK);
        // Naming this page as the next one keeps the user here; 0 lets the wizard go on.
        return WELCOME_PAGE_ID;
    }
    return 0;
}
