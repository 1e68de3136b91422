/*
 * Fills the folder field from the choices, lets the user edit it or browse for another, and turns
 * its text into the installation folder at Finish. Until then the edit field alone holds the
 * user's changes. At Finish the text goes through PrepareDestination, and RefuseDestination turns
 * a problem into one message; only a folder without a problem is written back to the choices,
 * together with the folders created for it.
 */
#include "DestinationPage.h"

#include "framework/Application.h"
#include "framework/FolderDialog.h"
#include "framework/MessageBox.h"
#include "runtime/RuntimeIds.h"
#include "runtime/install/Destination.h"

DestinationPage::DestinationPage(const Package& package, Choices& choices)
    : WizardPage(DESTINATION_PAGE_ID), m_package(package), m_choices(choices) {}

void DestinationPage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Control(IDC_DESTINATION_QUESTION, m_questionText);
    dx.Control(IDC_DESTINATION_FOLDER_TEXT, m_folderText);
    dx.Control(IDC_DESTINATION_EDIT, m_folderEdit);
}

bool DestinationPage::OnInitDialog() {
    WizardPage::OnInitDialog();
    SetTitleFont();
    const String& name = m_package.GetProductName();
    // The folder proposed (DefaultDestination), or the one the command line gave.
    m_folderEdit.SetText(m_choices.destination);
    m_questionText.SetText(String::Format("Where should %s be installed?", name.c_str()));
    m_folderText.SetText(
        String::Format("Setup will install %s into the following folder.", name.c_str()));
    return true;
}

// The page's own command is looked up in the table first; what the table does not take goes on to
// WizardPage.
bool DestinationPage::OnCommand(int id, int code, HWND control) {
    static const Command<DestinationPage> commands[] = {
        {IDC_DESTINATION_BROWSE, BN_CLICKED, &DestinationPage::OnBrowse},
    };
    if (RunCommand(this, commands, id, code)) return true;
    return WizardPage::OnCommand(id, code, control);
}

// A cancelled dialog empties the field, like any other empty result.
void DestinationPage::OnBrowse() { m_folderEdit.SetText(BrowseForFolder()); }

String DestinationPage::BrowseForFolder() {
    Application* app = Application::Get();
    // Without an application or a main window the dialog is opened with no owner.
    FolderDialog dialog("Please choose a folder for extraction", String(),
                        app && app->m_mainWindow ? app->m_mainWindow->GetSafeHwnd() : 0);
    if (dialog.DoModal() != IDOK) return String();
    // OK can come with an empty path. The message then explains why the field ends up empty, since
    // the empty path is still returned.
    if (dialog.GetPath().IsEmpty()) ShowMessage("Cannot install to this path.", MB_OK);
    return dialog.GetPath();
}

// Says what is wrong with the folder; false when nothing is.
static bool RefuseDestination(const String& path, const DestinationCheck& check) {
    switch (check.problem) {
    case DESTINATION_OK:
        return false;
    case DESTINATION_NOT_ABSOLUTE:
        ShowMessage(String::Format("Cannot install to %s: please give a full path that begins "
                                   "with a drive letter (C:\\...) or a network share "
                                   "(\\\\server\\share\\...).", path.c_str()), MB_OK);
        return true;
    case DESTINATION_IS_FILE:
        ShowMessage(String::Format("Cannot install to %s: a file of that name is in the way.",
                                   path.c_str()), MB_OK);
        return true;
    case DESTINATION_TOO_SMALL:
        ShowMessage(String::Format("There is not enough free space to install to %s: the files "
                                   "need %s bytes, the drive has %s bytes free.", path.c_str(),
                                   String::GroupedDigits(check.neededBytes).c_str(),
                                   String::GroupedDigits(check.freeBytes).c_str()), MB_OK);
        return true;
    case DESTINATION_NOT_CREATED:
        ShowMessage(String::Format("Could not create directory %s.", path.c_str()), MB_OK);
        return true;
    }
    // Reached only by a problem value without a case above, which counts as refused.
    return true;
}

bool DestinationPage::OnWizardFinish() {
    // The field keeps the text as the user left it; the stored folder ends in a backslash.
    String path = m_folderEdit.GetText();
    // The messages name the path as it stands after this call.
    DestinationCheck check = PrepareDestination(path, m_package.GetInstalledSize());
    // Leaving before the assignments keeps the earlier folder in the choices, so the user can
    // correct the text and press Finish again.
    if (RefuseDestination(path, check)) return false;
    m_choices.destination = path;
    m_choices.createdFolders = check.createdFolders;
    return true;
}
