#include "InstallWizard.h"

#include "framework/MessageBox.h"
#include "package/TargetOsMask.h"
#include "runtime/install/WinVer.h"
#include "runtime/RuntimeIds.h"

InstallWizard::InstallWizard(HWND parent)
    : WizardDialog(TEMPLATE_ID, parent), m_welcomePage(m_package), m_licensePage(m_package),
      m_infoPage(m_package), m_destinationPage(m_package, m_choices), m_tasksPage(m_choices),
      m_readyPage(m_package, m_choices) {}

bool InstallWizard::OnInitDialog() {
    // Without its package the installer has nothing to show: a wizard without pages
    // would only leave the user with dead buttons.
    if (!m_package.Open()) {
        ShowMessage("This installer is damaged: its package cannot be read. "
                    "Please obtain a new copy of the installer.", MB_OK);
        EndDialog(DAMAGED);
        return true;
    }
    const String& productName = m_package.GetProductName();

    String versionName;
    int versionCode = 0;
    GetWinVer(versionName, versionCode);
    if (!IsVersionAllowed(versionCode, m_package.GetTargetOsMask())) {
        ShowMessage(String::Format("%s cannot be installed on %s.", productName.c_str(),
                                   versionName.c_str()).c_str(), MB_OK);
        EndDialog(REFUSED);
        return true;
    }

    m_title = productName + " Setup";
    SetPlaceholderId(PLACEHOLDER_ID);
    SetText(m_title.c_str());
    AddPage(m_welcomePage, WELCOME_PAGE_ID);
    AddPage(m_licensePage, LICENSE_PAGE_ID);
    AddPage(m_infoPage, INFO_PAGE_ID);
    AddPage(m_destinationPage, DESTINATION_PAGE_ID);
    AddPage(m_tasksPage, TASKS_PAGE_ID);
    AddPage(m_readyPage, READY_PAGE_ID);
    WizardDialog::OnInitDialog();
    return true;
}
