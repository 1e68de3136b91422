#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiDriver.h"

// Control ids of the builder's main dialog.
enum BuilderControl {
    kAdd = 1001, kCreate = 1002, kOutput = 1003, kBrowseOutput = 1004, kFiles = 1005,
    kDeleteFiles = 1006, kCaption = 1007, kProject = 1008, kDeleteProject = 1009,
    k95 = 1010, k98 = 1011, kMe = 1012, kNt35 = 1013, kNt4 = 1014, k2k = 1015, kXp = 1016,
    kUrl = 1017, kAbout = 1018, kSaveProject = 1019, kLicense = 1020, kBrowseLicense = 1021,
    kInfo = 1022, kBrowseInfo = 1023, k2k3 = 1026, kVista = 1027,
};

// The nine version boxes in the order of their bits.
extern const int kVersionBoxes[9];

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

