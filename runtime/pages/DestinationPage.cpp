#include "DestinationPage.h"

#include <shlobj.h>

#include "framework/Application.h"
#include "framework/MessageBox.h"
#include "package/MakeSurePathExists.h"
#include "runtime/install/KnownFolders.h"
#include "runtime/RuntimeIds.h"
#include "runtime/reader/PackageReader.h"

DestinationPage::DestinationPage() : WizardPage(DESTINATION_PAGE_ID) {}

void DestinationPage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Control(IDC_DESTINATION_QUESTION, m_questionText);
    dx.Control(IDC_DESTINATION_FOLDER_TEXT, m_folderText);
    dx.Control(IDC_DESTINATION_EDIT, m_folderEdit);
}

bool DestinationPage::OnInitDialog() {
    WizardPage::OnInitDialog();
    SetTitleFont();
    String name = g_packageReader.GetProductName();
    // The system's Program Files folder of the main program's kind.
    String programFiles = GetProgramFilesFolder(g_packageReader.IsMainProgram64Bit());
    m_folderEdit.SetText((programFiles + "\\" + name).c_str());
    m_questionText.SetText(("Where should " + name + " be installed?").c_str());
    m_folderText.SetText(("Setup will install " + name + " into the following folder.").c_str());
    return true;
}

bool DestinationPage::OnCommand(int id, int code, HWND control) {
    static const Command<DestinationPage> commands[] = {
        {IDC_DESTINATION_BROWSE, BN_CLICKED, &DestinationPage::OnBrowse},
    };
    if (RunCommand(this, commands, id, code)) return true;
    return WizardPage::OnCommand(id, code, control);
}

// A cancelled dialog empties the field, like any other empty result.
void DestinationPage::OnBrowse() { m_folderEdit.SetText(BrowseForFolder().c_str()); }

String DestinationPage::BrowseForFolder() {
    String result;
    IMalloc* allocator = 0;
    if (FAILED(::SHGetMalloc(&allocator)) || !allocator) return result;
    // The shell's folder dialog wants COM on its thread.
    HRESULT com = ::CoInitialize(0);

    char displayName[MAX_PATH];
    Application* app = Application::Get();
    BROWSEINFOA info;
    ZeroMemory(&info, sizeof(info));
    info.hwndOwner = app && app->m_mainWindow ? app->m_mainWindow->GetSafeHwnd() : 0;
    info.pszDisplayName = displayName;
    info.lpszTitle = "Please choose a folder for extraction";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST item = ::SHBrowseForFolderA(&info);
    if (item) {
        char path[MAX_PATH];
        path[0] = 0;
        if (!::SHGetPathFromIDListA(item, path) || !path[0])
            ShowMessage("Cannot install to this path.", MB_OK);
        else
            result = path;
        allocator->Free(item);
    }
    if (SUCCEEDED(com)) ::CoUninitialize();
    allocator->Release();
    return result;
}

// Back to the nearest earlier page that the routing showed.
int DestinationPage::OnWizardBack() {
    if (!g_packageReader.GetInfoText().IsEmpty()) return INFO_PAGE_ID;
    if (!g_packageReader.GetLicenseText().IsEmpty()) return LICENSE_PAGE_ID;
    return WELCOME_PAGE_ID;
}

bool DestinationPage::OnWizardFinish() {
    // The field keeps the text as the user left it; the stored folder ends in a backslash.
    String path = m_folderEdit.GetText();
    if (!path.IsEmpty()) {
        const char* text = path.c_str();
        const char* last = ::CharPrevA(text, text + path.Length());
        if (*last != '\\') path += '\\';
    }
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    bool writableFolder = attributes != INVALID_FILE_ATTRIBUTES &&
                          (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                          !(attributes & FILE_ATTRIBUTE_READONLY);
    if (!writableFolder && !MakeSurePathExists(path.c_str(), true)) {
        ShowMessage(String::Format("Could not create directory %s.", path.c_str()).c_str(), MB_OK);
        return false;
    }
    g_packageReader.SetDestination(path);
    return true;
}
