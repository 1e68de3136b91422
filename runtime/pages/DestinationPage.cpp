#include "DestinationPage.h"

#include <shlobj.h>

#include "framework/Application.h"
#include "framework/MessageBox.h"
#include "package/MakeSurePathExists.h"
#include "runtime/pages/PageIds.h"
#include "runtime/reader/PackageReader.h"

DestinationPage::DestinationPage() : WizardPage(DESTINATION_PAGE_ID) {}

void DestinationPage::DoDataExchange(DataExchange& dx) {
    dx.Control(1018, m_titleText);
    dx.Control(1022, m_questionText);
    dx.Control(1023, m_folderText);
    dx.Control(1017, m_folderEdit);
}

bool DestinationPage::OnInitDialog() {
    WizardPage::OnInitDialog();
    SetTitleFont();
    String name = g_packageReader.GetProductName();
    m_folderEdit.SetText("c:\\Program Files\\" + name);
    m_questionText.SetText("Where should " + name + " be installed?");
    m_folderText.SetText("Setup will install " + name + " into the following folder.");
    return true;
}

bool DestinationPage::OnCommand(int id, int code, HWND control) {
    static const Command<DestinationPage> commands[] = {
        {1021, BN_CLICKED, &DestinationPage::OnBrowse},
    };
    if (RunCommand(this, commands, id, code)) return true;
    return WizardPage::OnCommand(id, code, control);
}

// A cancelled dialog empties the field, like any other empty result.
void DestinationPage::OnBrowse() { m_folderEdit.SetText(BrowseForFolder()); }

String DestinationPage::BrowseForFolder() {
    String result;
    IMalloc* allocator = 0;
    if (FAILED(::SHGetMalloc(&allocator)) || !allocator) return result;
    // The shell's folder dialog wants COM on its thread.
    HRESULT com = ::CoInitialize(0);

    WideChar displayName[MAX_PATH];
    Application* app = Application::Get();
    BROWSEINFOW info;
    ZeroMemory(&info, sizeof(info));
    info.hwndOwner = app && app->m_mainWindow ? app->m_mainWindow->GetSafeHwnd() : 0;
    info.pszDisplayName = displayName;
    info.lpszTitle = L"Please choose a folder for extraction";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST item = ::SHBrowseForFolderW(&info);
    if (item) {
        WideChar path[MAX_PATH];
        path[0] = 0;
        if (!::SHGetPathFromIDListW(item, path) || !path[0])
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
        if (path[path.Length() - 1] != '\\') path += L'\\';
    }
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    bool writableFolder = attributes != INVALID_FILE_ATTRIBUTES &&
                          (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                          !(attributes & FILE_ATTRIBUTE_READONLY);
    if (!writableFolder && !MakeSurePathExists(path, true)) {
        ShowMessage(String::Format("Could not create directory %s.", path.c_str()), MB_OK);
        return false;
    }
    g_packageReader.SetDestination(path);
    return true;
}
