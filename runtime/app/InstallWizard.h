#pragma once
#include "framework/String.h"
#include "runtime/RuntimeIds.h"
#include "runtime/install/Choices.h"
#include "runtime/pages/DestinationPage.h"
#include "runtime/pages/InfoPage.h"
#include "runtime/pages/LicensePage.h"
#include "runtime/pages/ReadyPage.h"
#include "runtime/pages/TasksPage.h"
#include "runtime/pages/WelcomePage.h"
#include "runtime/reader/Package.h"
#include "runtime/wizard/WizardDialog.h"

// The installer's wizard: reads the package, refuses a Windows version that the package
// does not allow, and steps through the six pages, which fill in the user's choices.
class InstallWizard : public WizardDialog {
public:
    enum { TEMPLATE_ID = IDD_WIZARD, PLACEHOLDER_ID = IDC_PAGE_PLACE, REFUSED = 5, DAMAGED = IDABORT };

    explicit InstallWizard(HWND parent = 0);

protected:
    virtual bool OnInitDialog();

private:
    // Declared before the pages, which keep references to them.
    Package m_package;
    Choices m_choices;
    WelcomePage m_welcomePage;
    LicensePage m_licensePage;
    InfoPage m_infoPage;
    DestinationPage m_destinationPage;
    TasksPage m_tasksPage;
    ReadyPage m_readyPage;
    String m_title;
};
