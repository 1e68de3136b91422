// Add, Delete and the three Browse buttons.
#include "BuilderFixture.h"

namespace {

using FileCommands = BuilderTest;

// Each case runs the builder afresh, because only a file added to an empty list changes the output
// path. The proposal cuts the first file's full path at its last dot and appends ".exe", so
// "Build.2\readme" loses ".2\readme" and becomes "Build.exe". The third case needs an input folder
// whose own path holds no dot, or the cut would fall there.
TEST_F(FileCommands, AddProposesTheOutputPathFromTheFirstFile) {
    const struct { const char* file; const char* proposed; } cases[] = {
        {"App.dll", "App.exe"},
        {"Build.2\\readme", "Build.exe"},  // the last dot may lie in a folder's name
        {"plain\\readme", "plain\\readme.exe"},  // no dot at all: ".exe" is appended
    };
    MakeInputFile("second.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = MakeInputFile(c.file);
        Start();
        // The field is filled beforehand to show that the first file's proposal replaces even a
        // path that is already there.
        SetField(kOutput, "C:\\earlier.exe");
        // The folder keeps its trailing backslash, so its length is also where the bare name
        // starts: "...\plain\readme" splits into "...\plain\" and "readme".
        std::string folder = path.substr(0, path.find_last_of('\\') + 1);
        AddFiles(folder, {path.substr(folder.size())});
        EXPECT_EQ(Input() + c.proposed, FieldText(kOutput));
        EXPECT_EQ(Control(kFiles), ui::FocusedWindow(m_dialog));
        // A second file leaves the output path alone.
        SetField(kOutput, "C:\\mine.exe");
        AddFiles(Input(), {"second.txt"});
        EXPECT_EQ("C:\\mine.exe", FieldText(kOutput));
        Close();
    }
}

TEST_F(FileCommands, AddSelectsExactlyTheNewEntriesAndCancelChangesNothing) {
    std::string a = MakeInputFile("a.txt"), b = MakeInputFile("b.txt"), c = MakeInputFile("c.txt");
    Start();
    EXPECT_EQ(0, ui::ListHorizontalExtent(Control(kFiles)));
    // The names go in out of order, and the list shows them sorted: a.txt at 0, c.txt at 1.
    AddFiles(Input(), {"c.txt", "a.txt"});
    EXPECT_EQ((std::vector<std::string>{a, c}), Files());
    EXPECT_EQ((std::vector<int>{0, 1}), ui::ListSelection(Control(kFiles)));
    AddFiles(Input(), {"b.txt"});
    EXPECT_EQ((std::vector<std::string>{a, b, c}), Files());
    // b.txt lands between the other two, so its index is 1. The selection of the earlier pair must
    // be gone, or a Delete pressed now would take those files too.
    EXPECT_EQ(std::vector<int>{1}, ui::ListSelection(Control(kFiles)));
    EXPECT_GT(ui::ListHorizontalExtent(Control(kFiles)), 0);

    // The first Add has already proposed a path here, so the comparison after Cancel is with a
    // real value and not with an empty field.
    std::string output = FieldText(kOutput);
    Press(kAdd);
    HWND dialog = ui::WaitForFileDialog(m_process.Id(), "Open");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(ui::CancelFileDialog(dialog));
    EXPECT_TRUE(NoMessageBox());
    EXPECT_EQ((std::vector<std::string>{a, b, c}), Files());
    EXPECT_EQ(std::vector<int>{1}, ui::ListSelection(Control(kFiles)));
    EXPECT_EQ(output, FieldText(kOutput));
    Close();
}

TEST_F(FileCommands, ASelectionTooLongForThePathBufferAddsNothing) {
    // Folder and names together exceed the 260 characters of the dialog's result. (Wine
    // reports such a selection as chosen, cut at the buffer's end.)
    std::vector<std::string> names;
    // Eight names of 44 characters make 352, over the limit even before the folder and the
    // separators are counted. Each name has its own letter, so they are eight different files.
    for (int i = 0; i < 8; ++i) {
        names.push_back(std::string(40, (char)('a' + i)) + ".txt");
        MakeInputFile(names.back());
    }
    Start();
    AddFiles(Input(), names);
    EXPECT_TRUE(NoMessageBox());
    EXPECT_TRUE(Files().empty());
    // With no file added there is nothing to propose an output path from, so the field stays as it
    // was.
    EXPECT_EQ("", FieldText(kOutput));
    Close();
}

TEST_F(FileCommands, AWideEntryWidensTheScrollRange) {
    std::string longName = std::string(120, 'w') + ".txt";
    MakeInputFile(longName);
    // The section has no "add" lines, so this project has an empty file list. The store must exist
    // before Start for the project to be there to choose later.
    WriteStore({"[Empty]", "webcaption=x", "[CONFIG]", "last=Empty"});
    Start();
    EXPECT_EQ(0, ui::ListHorizontalExtent(Control(kFiles)));
    AddFiles(Input(), {longName});
    RECT client;
    GetClientRect(Control(kFiles), &client);
    // A client rectangle starts at 0, so its right edge is the list's visible width. A larger
    // extent means there is something to scroll to.
    EXPECT_GT(ui::ListHorizontalExtent(Control(kFiles)), client.right);
    // Loading a project with no files brings it back to 0.
    ui::ChooseComboItem(Control(kProject), 0);
    // The extent is read only once the list is seen empty, because before that it could still
    // belong to the long entry.
    ASSERT_TRUE(ui::WaitUntil([&] { return Files().empty(); }));
    EXPECT_EQ(0, ui::ListHorizontalExtent(Control(kFiles)));
    Close();
}

TEST_F(FileCommands, DeletingTheFirstAndThirdOfFiveLeavesTheOthers) {
    std::vector<std::string> paths;
    for (const char* name : {"f1.txt", "f2.txt", "f3.txt", "f4.txt", "f5.txt"})
        paths.push_back(MakeInputFile(name));
    Start();
    AddFiles(Input(), {"f1.txt", "f2.txt", "f3.txt", "f4.txt", "f5.txt"});
    // The names were made in sorted order, so `paths` matches the list index by index. The
    // deletion below relies on that, hence the ASSERT.
    ASSERT_EQ(paths, Files());
    std::string output = FieldText(kOutput);
    // Two entries with one between them show up index shifts: after f1 is removed, f3 moves from 2
    // to 1, and a deletion that still used index 2 would take f4.
    ui::SetListSelection(Control(kFiles), {0, 2});
    PressAndFinish(kDeleteFiles);
    EXPECT_EQ((std::vector<std::string>{paths[1], paths[3], paths[4]}), Files());
    EXPECT_EQ(output, FieldText(kOutput));
    // With nothing selected nothing happens.
    ui::SetListSelection(Control(kFiles), {});
    PressAndFinish(kDeleteFiles);
    EXPECT_EQ(3u, Files().size());
    EXPECT_TRUE(NoMessageBox());
    Close();
}

TEST_F(FileCommands, BrowseFillsSelectsAndFocusesItsField) {
    std::string license = MakeInputFile("license.txt"), info = MakeInputFile("info.txt");
    std::string existing = MakeInputFile("existing setup.exe");
    const struct {
        int button; const char* title; int field; std::string chosen; bool readOnlyBox;
    } cases[] = {
        {kBrowseOutput, "Save As", kOutput, Input() + "my setup", false},  // no extension added
        {kBrowseOutput, "Save As", kOutput, existing, false},  // asks before replacing
        {kBrowseLicense, "Open", kLicense, license, true},
        {kBrowseInfo, "Open", kInfo, info, true},
    };
    // Control id of the read-only check box in the system's common file dialogs.
    const int kReadOnlyBox = 0x410;
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + std::string(" for ") + std::to_string(c.field) + ": " + c.chosen);
        // One run serves all cases, so each starts from a known text. It also gives Cancel
        // something to preserve and the dialog a name to propose.
        SetField(c.field, "C:\\before.txt");
        // Cancel changes nothing.
        Press(c.button);
        HWND dialog = ui::WaitForFileDialog(m_process.Id(), c.title);
        ASSERT_TRUE(dialog);
        EXPECT_EQ("before.txt", ui::FileDialogName(dialog));  // the folder is the dialog's own
        EXPECT_EQ(c.readOnlyBox, ui::IsVisible(ui::Item(dialog, kReadOnlyBox)));
        ASSERT_TRUE(ui::CancelFileDialog(dialog));
        EXPECT_TRUE(NoMessageBox());
        EXPECT_EQ("C:\\before.txt", FieldText(c.field));

        Press(c.button);
        dialog = ui::WaitForFileDialog(m_process.Id(), c.title);
        ASSERT_TRUE(dialog);
        // Only a file that exists raises the question, and the dialog stays open beneath it. The
        // name is therefore entered first, the question answered, and only then is the dialog
        // expected to go.
        if (c.chosen == existing) {
            ui::EnterFileName(dialog, c.chosen);
            ui::MessageBoxView question;
            ASSERT_TRUE(ui::WaitForMessageBox(m_process.Id(), question));
            // The question is the system dialog's own, so only a part of its wording is compared.
            EXPECT_NE(std::string::npos, question.text.find("already exists")) << question.text;
            ASSERT_TRUE(ui::AnswerMessageBox(question.window, IDYES));
            ASSERT_TRUE(ui::WaitForWindowGone(dialog));
        } else {
            ASSERT_TRUE(ui::AnswerFileDialog(dialog, c.chosen));
        }
        ASSERT_TRUE(ui::Sync(m_dialog));
        EXPECT_EQ(c.chosen, FieldText(c.field));
        EXPECT_EQ(Control(c.field), ui::FocusedWindow(m_dialog));
        // EM_GETSEL returns the selection's start in the low word and its end in the high word. A
        // fully selected path of 20 characters gives 0 and 20.
        DWORD selection = (DWORD)SendMessageA(Control(c.field), EM_GETSEL, 0, 0);
        EXPECT_EQ(0u, LOWORD(selection));
        EXPECT_EQ(c.chosen.size(), HIWORD(selection));
    }
    Close();
}

}  // namespace
