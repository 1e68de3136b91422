/*
 * Sets up the main dialog and holds the pieces its commands share. OnInitDialog fills the
 * compression box, loads the last project and then lists the stored ones; after that OnCommand
 * sends clicks and project selections through a table to their handlers. One table of version
 * boxes drives their binding and both directions of the mask, so a new version needs a single row
 * there. Handlers call CheckProjectToStore before they write a project and ReportStoreWriteFailure
 * when the write fails.
 */
#include "CreateSetupDialog.h"

#include "framework/MessageBox.h"
#include "framework/Scoped.h"
#include "framework/ResourceModule.h"
#include "package/PackageFormat.h"
#include "package/TargetOsMask.h"

static_assert(IDR_RUNTIME_IMAGE == PACKAGE_RESOURCE_ID,
              "the builder carries the runtime under the package's resource id");

// Box, member and bit, in the order the mask is built.
const CreateSetupDialog::VersionBox CreateSetupDialog::kVersionBoxes[VERSION_BOX_COUNT] = {
    {IDC_VERSION_95, &CreateSetupDialog::m_check95, OS_BIT_95},
    {IDC_VERSION_98, &CreateSetupDialog::m_check98, OS_BIT_98},
    {IDC_VERSION_ME, &CreateSetupDialog::m_checkMe, OS_BIT_ME},
    {IDC_VERSION_NT35, &CreateSetupDialog::m_checkNt35, OS_BIT_NT35},
    {IDC_VERSION_NT4, &CreateSetupDialog::m_checkNt4, OS_BIT_NT4},
    {IDC_VERSION_2K, &CreateSetupDialog::m_check2k, OS_BIT_2K},
    {IDC_VERSION_XP, &CreateSetupDialog::m_checkXp, OS_BIT_XP},
    {IDC_VERSION_2K3, &CreateSetupDialog::m_check2k3, OS_BIT_2K3},
    {IDC_VERSION_VISTA, &CreateSetupDialog::m_checkVista, OS_BIT_VISTA},
    {IDC_VERSION_7, &CreateSetupDialog::m_check7, OS_BIT_7},
    {IDC_VERSION_8, &CreateSetupDialog::m_check8, OS_BIT_8},
    {IDC_VERSION_81, &CreateSetupDialog::m_check81, OS_BIT_81},
    {IDC_VERSION_10, &CreateSetupDialog::m_check10, OS_BIT_10},
    {IDC_VERSION_11, &CreateSetupDialog::m_check11, OS_BIT_11},
};

// The compression box's entries.
enum { kLzmaEntry, kDeflateEntry };

CreateSetupDialog::CreateSetupDialog(HWND parent)
    : Dialog(IDD, parent),
      m_icon(::LoadIconW(GetResourceModule(), MAKEINTRESOURCEW(IDI_BUILDER))) {}

// The three paths are bound twice, as controls and as text: UpdateData(true) brings the typed text
// into the strings, and UpdateData(false) writes the strings back over the fields. A handler that
// changes a string therefore reads first and writes last.
void CreateSetupDialog::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_FILE_LIST, m_fileList);
    dx.Control(IDC_OUTPUT, m_outputEdit);
    dx.Text(IDC_OUTPUT, m_outputPath);
    dx.Text(IDC_LICENSE, m_licensePath);
    dx.Text(IDC_INFO, m_infoPath);
    dx.Control(IDC_PROJECT, m_projectBox);
    dx.Control(IDC_CAPTION, m_captionEdit);
    dx.Control(IDC_URL, m_urlEdit);
    dx.Control(IDC_INFO, m_infoEdit);
    dx.Control(IDC_LICENSE, m_licenseEdit);
    for (int i = 0; i < VERSION_BOX_COUNT; ++i)
        dx.Control(kVersionBoxes[i].id, this->*kVersionBoxes[i].box);
    dx.Control(IDC_COMPRESSION, m_compressionBox);
}

bool CreateSetupDialog::OnCommand(int id, int code, HWND control) {
    static const Command<CreateSetupDialog> kCommands[] = {
        {IDC_CREATE, BN_CLICKED, &CreateSetupDialog::OnCreateSetup},
        {IDC_ADD_FILES, BN_CLICKED, &CreateSetupDialog::OnAddFiles},
        {IDC_ADD_FOLDER, BN_CLICKED, &CreateSetupDialog::OnAddFolder},
        {IDC_BROWSE_OUTPUT, BN_CLICKED, &CreateSetupDialog::OnBrowseOutput},
        {IDC_DELETE_FILES, BN_CLICKED, &CreateSetupDialog::OnDeleteFiles},
        {IDC_PROJECT, CBN_SELCHANGE, &CreateSetupDialog::OnProjectSelChange},
        {IDC_DELETE_PROJECT, BN_CLICKED, &CreateSetupDialog::OnDeleteProject},
        {IDC_ABOUT, BN_CLICKED, &CreateSetupDialog::OnAbout},
        {IDC_SAVE_PROJECT, BN_CLICKED, &CreateSetupDialog::OnSaveProject},
        {IDC_BROWSE_LICENSE, BN_CLICKED, &CreateSetupDialog::OnBrowseLicense},
        {IDC_BROWSE_INFO, BN_CLICKED, &CreateSetupDialog::OnBrowseInfo},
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
    // The platform asks for this icon when a minimised window is dragged; the handle itself is the
    // message's result.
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

    // Added in the order of kLzmaEntry and kDeflateEntry, because the selected index is compared
    // with them.
    m_compressionBox.AddString("LZMA");      // the smallest installer
    m_compressionBox.AddString("Deflate");   // the fastest build

    // Must come before Store(), which builds the store from this path.
    m_storePath = ProjectStore::PathBesideExecutable();
    ProjectStore store = Store();
    String last = store.ReadLastProject();
    // Set before loading, so that a stored project's own compression replaces it.
    SetCompression(PACKAGE_LZMA);   // a new project's
    if (!last.IsEmpty()) LoadProject(last);
    else m_projectBox.SetText("Project");

    // Listing does not load: the last project was loaded once, above.
    StringList names;
    store.ListProjects(names);
    int selected = -1;
    for (int i = 0; i < names.Count(); ++i) {
        // The index comes from the box rather than from i, since the two differ if the box sorts
        // its entries.
        int index = m_projectBox.AddString(names[i]);
        if (names[i] == last) selected = index;
    }
    // Nothing is selected when the last project is not in the list. Selecting by code sends no
    // CBN_SELCHANGE, so the project is not loaded a second time.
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
    // Adding 1 rounds an odd gap up: a client 41 wide and an icon 32 wide give (41 - 32 + 1) / 2 =
    // 5.
    int x = (client.right - client.left - iconWidth + 1) / 2;
    int y = (client.bottom - client.top - iconHeight + 1) / 2;
    ::DrawIcon(dc, x, y, m_icon);
}

int CreateSetupDialog::GetTargetOsMask() const {
    int mask = 0;
    for (int i = 0; i < VERSION_BOX_COUNT; ++i)
        if ((this->*kVersionBoxes[i].box).IsChecked()) mask |= kVersionBoxes[i].bit;
    return mask;
}

// Boxes whose bit is absent are cleared, so nothing stays from the project shown before. Bits
// without a box are dropped and do not come back from GetTargetOsMask.
void CreateSetupDialog::SetTargetOsMask(int mask) {
    for (int i = 0; i < VERSION_BOX_COUNT; ++i)
        (this->*kVersionBoxes[i].box).SetCheck((mask & kVersionBoxes[i].bit) != 0);
}

PackageCompression CreateSetupDialog::GetCompression() const {
    // Anything but the Deflate entry, no selection included, counts as LZMA.
    return m_compressionBox.GetCurSel() == kDeflateEntry ? PACKAGE_DEFLATE : PACKAGE_LZMA;
}

void CreateSetupDialog::SetCompression(PackageCompression compression) {
    m_compressionBox.SetCurSel(compression == PACKAGE_DEFLATE ? kDeflateEntry : kLzmaEntry);
}

// Stops at the first failing check, so that the author gets one message at a time.
bool CreateSetupDialog::CheckProjectToStore(const String& name) const {
    if (m_fileList.GetCount() == 0) {
        ShowMessage("Please enter at least one input file name");
        return false;
    }
    if (name.IsEmpty()) {
        ShowMessage("Please enter a name for the project.");
        return false;
    }
    // Compared without case because the store's sections are matched that way: a project named
    // "config" would land in the builder's own section.
    if (name.EqualsNoCase(ProjectStore::kConfigSection)) {
        ShowMessage("The name CONFIG is reserved for the builder's own settings. "
                    "Please choose another name for the project.");
        return false;
    }
    return true;
}

// The consequence completes the sentence after "so", hence a clause without a full stop.
void CreateSetupDialog::ReportStoreWriteFailure(const String& consequence) const {
    ShowMessage(String::Format("The project store %s could not be written, so %s.",
                               m_storePath.c_str(), consequence.c_str()));
}
