#include "InstallWizard.h"

#include "framework/MessageBox.h"
#include "package/TargetOsMask.h"
#include "runtime/install/WinVer.h"
#include "runtime/RuntimeIds.h"
#include "runtime/reader/PackageReader.h"

InstallWizard::InstallWizard(HWND parent) : WizardDialog(TEMPLATE_ID, parent) {}

bool InstallWizard::OnInitDialog() {
    // Without its package the installer has nothing to show: a wizard without pages
    // would only leave the user with dead buttons.
    if (!g_packageReader.ReadPackage()) {
        ShowMessage("This installer is damaged: its package cannot be read. "
                    "Please obtain a new copy of the installer.", MB_OK);
        EndDialog(DAMAGED);
        return true;
    }
    m_productName = g_packageReader.GetProductName();

    String versionName;
    int versionCode = 0;
    GetWinVer(versionName, versionCode);
    if (!IsVersionAllowed(versionCode, g_packageReader.GetTargetOsMask())) {
        ShowMessage(String::Format("%s cannot be installed on %s.", m_productName.c_str(),
                                   versionName.c_str()).c_str(), MB_OK);
        EndDialog(REFUSED);
        return true;
    }

    m_title = m_productName + " Setup";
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
