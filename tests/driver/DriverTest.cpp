/*
 * Runs a copy of a small target program through the driver and checks its boxes, its file dialog
 * and what it leaves behind. Each test gets a fresh folder and its own process, answers the
 * opening question, and then either chooses a file or cancels the dialog. The steps must keep the
 * target's order, because each of its windows opens only after the one before has closed.
 */
#include <gtest/gtest.h>

#include "UiDriver.h"

namespace {

// Drives DriverTarget.exe through its boxes and its file dialog.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = ui::MakeFreshFolder(ui::OwnFolder() + "driver_test_run");
        // The target writes result.txt beside its own exe, so a copy in an emptied folder cannot
        // pick up the result of an earlier run.
        m_exe = ui::CopyProgram(ui::OwnFolder() + "driver_target.exe", m_folder, "target.exe");
        ASSERT_FALSE(m_exe.empty());
        ASSERT_TRUE(m_process.Start(m_exe));
    }

    // Hands the box back through `view`, because a function that uses ASSERT_ macros must return
    // void.
    void ExpectBox(const char* title, const std::string& text, UINT icon,
                   std::vector<int> buttons, ui::MessageBoxView& view) {
        ASSERT_TRUE(ui::WaitForMessageBox(m_process.Id(), view)) << title;
        EXPECT_EQ(title, view.title);
        EXPECT_EQ(text, view.text);
        EXPECT_EQ(icon, view.icon) << title;
        EXPECT_EQ(buttons, view.buttons) << title;
    }

    // The target first asks a question, then repeats the answer given.
    void AnswerTheQuestion(int button, const char* repeated) {
        ui::MessageBoxView view;
        ExpectBox("Target question", "Do you agree?", MB_ICONQUESTION, {IDYES, IDNO}, view);
        ASSERT_TRUE(ui::AnswerMessageBox(view.window, button));
        ExpectBox("Target answer", repeated, MB_ICONINFORMATION, {IDOK}, view);
        ASSERT_TRUE(ui::AnswerMessageBox(view.window, IDOK));
    }

    std::string m_folder;
    std::string m_exe;
    ui::Process m_process;
};

TEST_F(DriverTest, ReadsAndAnswersBoxesAndFileDialog) {
    std::string chosen = m_folder + "chosen file.txt";
    // The dialog accepts only files that exist, so the one to be chosen is made first.
    ASSERT_TRUE(ui::WriteFileBytes(chosen, "x"));

    AnswerTheQuestion(IDNO, "You said no");
    // A fatal failure inside a helper ends only that helper; without this check the test would go
    // on with the wrong window.
    ASSERT_FALSE(HasFatalFailure());

    HWND dialog = ui::WaitForFileDialog(m_process.Id(), "Open");
    ASSERT_TRUE(dialog);
    // A name that does not exist keeps the dialog open (the file must exist).
    ui::EnterFileName(dialog, m_folder + "missing.txt");
    ui::MessageBoxView complaint;
    ASSERT_TRUE(ui::WaitForMessageBox(m_process.Id(), complaint));
    ASSERT_TRUE(ui::AnswerMessageBox(complaint.window, IDOK));
    EXPECT_TRUE(ui::IsVisible(dialog));
    // The folder first, then a bare name in it.
    ASSERT_TRUE(ui::ChangeFolder(dialog, m_folder));
    ASSERT_TRUE(ui::AnswerFileDialog(dialog, "chosen file.txt"));

    ui::MessageBoxView view;
    ExpectBox("Target file", chosen, MB_ICONERROR, {IDOK}, view);
    ASSERT_TRUE(ui::AnswerMessageBox(view.window, IDOK));

    DWORD exitCode = 0;
    ASSERT_TRUE(m_process.WaitForExit(ui::kTimeout, &exitCode));
    // The target ends with the id of the button pressed in its first box.
    EXPECT_EQ((DWORD)IDNO, exitCode);
    std::string written;
    ASSERT_TRUE(ui::ReadFileBytes(m_folder + "result.txt", written));
    EXPECT_EQ(chosen, written);
}

TEST_F(DriverTest, CancelledFileDialogAndKill) {
    AnswerTheQuestion(IDYES, "You said yes");
    ASSERT_FALSE(HasFatalFailure());
    HWND dialog = ui::WaitForFileDialog(m_process.Id(), "Open");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(ui::CancelFileDialog(dialog));
    ui::MessageBoxView view;
    ExpectBox("Target file", "(cancelled)", MB_ICONERROR, {IDOK}, view);

    // The target writes its result only after this box is closed, so ending it while the box is
    // open must leave no result.txt.
    m_process.Kill();
    EXPECT_FALSE(m_process.IsRunning());
    EXPECT_FALSE(ui::FileExists(m_folder + "result.txt"));
}

}  // namespace
