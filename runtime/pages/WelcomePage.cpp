#include "WelcomePage.h"

#include "framework/MessageBox.h"
#include "runtime/RuntimeIds.h"
#include "runtime/reader/PackageReader.h"

WelcomePage::WelcomePage() : WizardPage(WELCOME_PAGE_ID) {}

void WelcomePage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Control(IDC_WELCOME_INTRO, m_introText);
    dx.Control(IDC_WEB_LINK, m_webLink);
}

bool WelcomePage::OnInitDialog() {
    WizardPage::OnInitDialog();
    SetTitleFont();
    String name = g_packageReader.GetProductName();
    m_titleText.SetText(("Welcome to the " + name + " Setup Wizard.").c_str());
    m_introText.SetText(("This will install " + name + " on your computer.").c_str());

    String caption = g_packageReader.GetWebCaption();
    if (caption.IsEmpty()) {
        m_webLink.Show(SW_HIDE);
    } else {
        m_webLink.SetCaption(caption.c_str());
        m_webLink.SetUrl(g_packageReader.GetWebUrl().c_str());
        m_webLink.m_openInNewWindow = true;
    }
    return true;
}

// Checked anew at every Next: the user may close the program and try again.
int WelcomePage::OnWizardNext() {
    if (g_packageReader.CheckRunningPrograms()) {
        ShowMessage(String::Format("You must first close all of %s's programs before "
                                   "continuing with the installation.",
                                   g_packageReader.GetProductName().c_str()).c_str(), MB_OK);
        return WELCOME_PAGE_ID;
    }
    if (!g_packageReader.GetLicenseText().IsEmpty()) return 0;
    if (!g_packageReader.GetInfoText().IsEmpty()) return INFO_PAGE_ID;
    return DESTINATION_PAGE_ID;
}
