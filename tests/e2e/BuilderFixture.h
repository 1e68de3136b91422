#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiDriver.h"
#include "builder/BuilderIds.h"

// Control ids of the builder's main dialog, by the builder's own names.
enum BuilderControl {
    kAdd = IDC_ADD_FILES, kCreate = IDC_CREATE, kOutput = IDC_OUTPUT,
    kBrowseOutput = IDC_BROWSE_OUTPUT, kFiles = IDC_FILE_LIST, kDeleteFiles = IDC_DELETE_FILES,
    kCaption = IDC_CAPTION, kProject = IDC_PROJECT, kDeleteProject = IDC_DELETE_PROJECT,
    k95 = IDC_VERSION_95, k98 = IDC_VERSION_98, kMe = IDC_VERSION_ME, kNt35 = IDC_VERSION_NT35,
    kNt4 = IDC_VERSION_NT4, k2k = IDC_VERSION_2K, kXp = IDC_VERSION_XP, kUrl = IDC_URL,
    kAbout = IDC_ABOUT, kSaveProject = IDC_SAVE_PROJECT, kLicense = IDC_LICENSE,
    kBrowseLicense = IDC_BROWSE_LICENSE, kInfo = IDC_INFO, kBrowseInfo = IDC_BROWSE_INFO,
    k2k3 = IDC_VERSION_2K3, kVista = IDC_VERSION_VISTA, k7 = IDC_VERSION_7, k8 = IDC_VERSION_8,
    k81 = IDC_VERSION_81, k10 = IDC_VERSION_10, k11 = IDC_VERSION_11,
};

// The fourteen version boxes in the order of their bits.
const int kVersionBoxCount = 14;
extern const int kVersionBoxes[kVersionBoxCount];
extern const int kVersionBits[kVersionBoxCount];

// Each test runs its own copy of Tarnwick.exe in a fresh folder of its own, so the
// store beside it belongs to the test. Files the test needs go to Input().
class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the builder (current directory: Input()) and waits for its dialog.
    void Start();
    // Presses Close and waits for the program to end.
    void Close();
    void Restart() { Close(); Start(); }

    const std::string& Folder() const { return m_folder; }
    std::string Input() const { return m_folder + "input\\"; }
    std::string StorePath() const { return m_folder + "CreateSetup.ini"; }
    // Makes a small file in Input() and returns its full path.
    std::string MakeInputFile(const std::string& name, const std::string& content = "data");

    // The store as lines; the file must end each line with CRLF.
    std::vector<std::string> StoreLines() const;
    void WriteStore(const std::vector<std::string>& lines) const;
    std::string StoreBytes() const;

    HWND Control(int id) const { return ui::Item(m_dialog, id); }
    std::string FieldText(int id) const { return ui::ItemText(m_dialog, id); }
    void SetField(int id, const std::string& text) const { ui::SetText(Control(id), text); }
    bool Checked(int id) const { return ui::IsChecked(Control(id)); }
    std::vector<bool> VersionBoxStates() const;
    // Ticks exactly the boxes whose bits are in the mask, by clicking the others away.
    void SetVersionBoxes(int mask) const;
    std::vector<std::string> Files() const { return ui::ListItems(Control(kFiles)); }
    std::vector<std::string> Projects() const { return ui::ComboItems(Control(kProject)); }
    int SelectedProject() const { return ui::ComboSelection(Control(kProject)); }
    // Clicks the button; returns once its handler has run, unless it opened a box.
    void Press(int id) const { ui::Click(Control(id)); }
    // Clicks and waits for the handler's end; fails when a window stays open meanwhile.
    void PressAndFinish(int id) const;

    // Waits for a message box of the builder and checks it; returns it (still open).
    HWND ExpectMessage(const std::string& text, UINT icon, std::vector<int> buttons = {IDOK});
    void Answer(HWND box, int button) { ASSERT_TRUE(ui::AnswerMessageBox(box, button)); }
    // A box with this text, answered with OK.
    void Acknowledge(const std::string& text, UINT icon = MB_ICONEXCLAMATION);
    // True when the command that ran has ended without another box: waits until the
    // builder answers, then looks.
    bool NoMessageBox() const {
        return ui::Sync(m_dialog) && ui::FindMessageBox(m_process.Id()) == 0;
    }

    // Add: opens the Add dialog, chooses the names in the folder, confirms.
    void AddFiles(const std::string& folder, const std::vector<std::string>& names);

    // Create on a complete dialog: answers the success message, which must name the
    // output path and the file count.
    void CreateSucceeds(const std::string& output, int files);

    // Checks that the installer carries its package resource, and keeps a copy with the
    // lines its read-back must give (check_installers.py reads it with pefile and
    // zipfile once the suite has run).
    void ExpectInstaller(const std::string& installer, const std::string& copyName,
                         const std::vector<std::string>& report);

    std::string m_folder;
    std::string m_exe;
    ui::Process m_process;
    HWND m_dialog = 0;
};

