#pragma once
#include "framework/String.h"
#include "runtime/RuntimeIds.h"
#include "runtime/install/Choices.h"
#include "runtime/install/InstallReport.h"
#include "runtime/pages/DestinationPage.h"
#include "runtime/pages/InfoPage.h"
#include "runtime/pages/InstallingPage.h"
#include "runtime/pages/LicensePage.h"
#include "runtime/pages/ReadyPage.h"
#include "runtime/pages/TasksPage.h"
#include "runtime/pages/WelcomePage.h"
#include "runtime/reader/Package.h"
#include "runtime/wizard/WizardDialog.h"

// The installer's wizard: steps through the six pages, which start from the choices
// proposed and fill in the user's; its Finish shows the installing page, which installs
// into the report.
class InstallWizard : public WizardDialog {
public:
    enum { TEMPLATE_ID = IDD_WIZARD, PLACEHOLDER_ID = IDC_PAGE_PLACE };

    InstallWizard(const Package& package, Choices& choices, InstallReport& report);

protected:
    virtual bool OnInitDialog();
    virtual void OnFinished();

private:
    const Package& m_package;
    WelcomePage m_welcomePage;
    LicensePage m_licensePage;
    InfoPage m_infoPage;
    DestinationPage m_destinationPage;
    TasksPage m_tasksPage;
    ReadyPage m_readyPage;
    InstallingPage m_installingPage;
    String m_title;
};
