#include "DestinationPage.h"

#include <shlobj.h>

#include "framework/Application.h"
#include "framework/MessageBox.h"
#include "framework/Scoped.h"
#include "package/MakeSurePathExists.h"
#include "runtime/pages/PageIds.h"

DestinationPage::DestinationPage(const Package& package, Choices& choices)
    : WizardPage(DESTINATION_PAGE_ID), m_package(package), m_choices(choices) {}

void DestinationPage::DoDataExchange(DataExchange& dx) {
    dx.Control(1018, m_titleText);
    dx.Control(1022, m_questionText);
    dx.Control(1023, m_folderText);
    dx.Control(1017, m_folderEdit);
}

bool DestinationPage::OnInitDialog() {
    WizardPage::OnInitDialog();
    SetTitleFont();
    const String& name = m_package.GetProductName();
    m_folderEdit.SetText(("c:\\Program Files\\" + name).c_str());
    m_questionText.SetText(("Where should " + name + " be installed?").c_str());
    m_folderText.SetText(("Setup will install " + name + " into the following folder.").c_str());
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
void DestinationPage::OnBrowse() { m_folderEdit.SetText(BrowseForFolder().c_str()); }

String DestinationPage::BrowseForFolder() {
    String result;
    ScopedComPtr<IMalloc> allocator;
    if (FAILED(::SHGetMalloc((IMalloc**)allocator.Out())) || !allocator.IsSet()) return result;
    // The shell's folder dialog wants COM on its thread.
    ScopedComInit com;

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
    return result;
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
    m_choices.destination = path;
    return true;
}
