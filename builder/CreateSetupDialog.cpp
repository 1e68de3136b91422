#include "CreateSetupDialog.h"

#include "framework/MessageBox.h"
#include "framework/Scoped.h"
#include "framework/ResourceModule.h"

namespace {

enum {
    kIconId = 128,
    kFileList = 1005, kOutputEdit = 1003, kProjectBox = 1008,
    kCaptionEdit = 1007, kUrlEdit = 1017, kLicenseEdit = 1020, kInfoEdit = 1022,
};

}  // namespace

// Box and bit, in the order the mask is built.
const CreateSetupDialog::VersionBox CreateSetupDialog::kVersionBoxes[9] = {
    {&CreateSetupDialog::m_check95, 0x1},    {&CreateSetupDialog::m_check98, 0x2},
    {&CreateSetupDialog::m_checkMe, 0x4},    {&CreateSetupDialog::m_checkNt35, 0x10},
    {&CreateSetupDialog::m_checkNt4, 0x20},  {&CreateSetupDialog::m_check2k, 0x40},
    {&CreateSetupDialog::m_checkXp, 0x80},   {&CreateSetupDialog::m_check2k3, 0x100},
    {&CreateSetupDialog::m_checkVista, 0x200},
};

CreateSetupDialog::CreateSetupDialog(HWND parent)
    : Dialog(IDD, parent),
      m_icon(::LoadIconA(GetResourceModule(), MAKEINTRESOURCEA(kIconId))) {}

void CreateSetupDialog::DoDataExchange(DataExchange& dx) {
    dx.Control(kFileList, m_fileList);
    dx.Control(kOutputEdit, m_outputEdit);
    dx.Text(kOutputEdit, m_outputPath);
    dx.Text(kLicenseEdit, m_licensePath);
    dx.Text(kInfoEdit, m_infoPath);
    dx.Control(kProjectBox, m_projectBox);
    dx.Control(1010, m_check95);
    dx.Control(1011, m_check98);
    dx.Control(1012, m_checkMe);
    dx.Control(1013, m_checkNt35);
    dx.Control(1014, m_checkNt4);
    dx.Control(1015, m_check2k);
    dx.Control(1016, m_checkXp);
    dx.Control(kCaptionEdit, m_captionEdit);
    dx.Control(kUrlEdit, m_urlEdit);
    dx.Control(kInfoEdit, m_infoEdit);
    dx.Control(kLicenseEdit, m_licenseEdit);
    dx.Control(1026, m_check2k3);
    dx.Control(1027, m_checkVista);
}

bool CreateSetupDialog::OnCommand(int id, int code, HWND control) {
    static const Command<CreateSetupDialog> kCommands[] = {
        {1002, BN_CLICKED, &CreateSetupDialog::OnCreateSetup},
        {1001, BN_CLICKED, &CreateSetupDialog::OnAddFiles},
        {1004, BN_CLICKED, &CreateSetupDialog::OnBrowseOutput},
        {1006, BN_CLICKED, &CreateSetupDialog::OnDeleteFiles},
        {kProjectBox, CBN_SELCHANGE, &CreateSetupDialog::OnProjectSelChange},
        {1009, BN_CLICKED, &CreateSetupDialog::OnDeleteProject},
        {1018, BN_CLICKED, &CreateSetupDialog::OnAbout},
        {1019, BN_CLICKED, &CreateSetupDialog::OnSaveProject},
        {1021, BN_CLICKED, &CreateSetupDialog::OnBrowseLicense},
        {1023, BN_CLICKED, &CreateSetupDialog::OnBrowseInfo},
    };
    if (RunCommand(this, kCommands, id, code)) return true;
    return Dialog::OnCommand(id, code, control);
}

INT_PTR CreateSetupDialog::OnMessage(UINT message, WPARAM, LPARAM, bool& handled) {
    switch (message) {
    case WM_PAINT:
        // Only the minimised window paints itself; otherwise the default painting runs.
        if (!::IsIconic(m_hWnd)) return 0;
        OnPaint();
        handled = true;
        return 0;
    case WM_QUERYDRAGICON:
        handled = true;
        return (INT_PTR)m_icon;
    }
    return 0;
}

bool CreateSetupDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    Send(WM_SETICON, ICON_BIG, (LPARAM)m_icon);
    Send(WM_SETICON, ICON_SMALL, (LPARAM)m_icon);

    m_storePath = ProjectStore::PathBesideExecutable();
    ProjectStore store = Store();
    String last = store.ReadLastProject();
    if (!last.IsEmpty()) LoadProject(last);
    else m_projectBox.SetText("Project");

    // Listing does not load: the last project was loaded once, above.
    StringList names;
    store.ListProjects(names);
    int selected = -1;
    for (int i = 0; i < names.Count(); ++i) {
        int index = m_projectBox.AddString(names[i].c_str());
        if (names[i] == last.c_str()) selected = index;
    }
    if (selected >= 0) m_projectBox.SetCurSel(selected);
    // Focus goes to the first control in tab order, the file list.
    return true;
}

void CreateSetupDialog::OnPaint() {
    PaintDC dc(m_hWnd);
    Send(WM_ICONERASEBKGND, (WPARAM)(HDC)dc);
    int iconWidth = ::GetSystemMetrics(SM_CXICON);
    int iconHeight = ::GetSystemMetrics(SM_CYICON);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int x = (client.right - client.left - iconWidth + 1) / 2;
    int y = (client.bottom - client.top - iconHeight + 1) / 2;
    ::DrawIcon(dc, x, y, m_icon);
}

int CreateSetupDialog::GetTargetOsMask() const {
    int mask = 0;
    for (int i = 0; i < 9; ++i)
        if ((this->*kVersionBoxes[i].box).IsChecked()) mask |= kVersionBoxes[i].bit;
    return mask;
}

void CreateSetupDialog::SetTargetOsMask(int mask) {
    for (int i = 0; i < 9; ++i)
        (this->*kVersionBoxes[i].box).SetCheck((mask & kVersionBoxes[i].bit) != 0);
}

bool CreateSetupDialog::CheckProjectToStore(const String& name) const {
    if (m_fileList.GetCount() == 0) {
        ShowMessage("Please enter at least one input file name");
        return false;
    }
    if (name.IsEmpty()) {
        ShowMessage("Please enter a name for the project.");
        return false;
    }
    if (name.EqualsNoCase(ProjectStore::kConfigSection)) {
        ShowMessage("The name CONFIG is reserved for the builder's own settings. "
                    "Please choose another name for the project.");
        return false;
    }
    return true;
}

void CreateSetupDialog::ReportStoreWriteFailure(const char* consequence) const {
    ShowMessage(String::Format("The project store %s could not be written, so %s.",
                               m_storePath.c_str(), consequence).c_str());
}
