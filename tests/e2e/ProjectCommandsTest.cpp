// Choosing, saving and deleting projects.
#include "BuilderFixture.h"

namespace {

// What the dialog shows of a project.
struct Shown {
    std::string name;
    std::vector<std::string> files;
    std::string caption, url, license, info, output;
    std::vector<bool> boxes;
    // EXPECT_EQ compares whole snapshots with this, so a field added to Shown must be added here
    // too, or a difference in it goes unnoticed.
    bool operator==(const Shown& o) const {
        return name == o.name && files == o.files && caption == o.caption && url == o.url &&
               license == o.license && info == o.info && output == o.output && boxes == o.boxes;
    }
};

// googletest finds this operator through the namespace of Shown and prints both snapshots with it
// when they differ; without it a failure would show only raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    out << "{" << s.name << ";";
    for (const std::string& f : s.files) out << " " << f;
    out << "; " << s.caption << "; " << s.url << "; " << s.license << "; " << s.info << "; "
        << s.output << ";";
    for (bool b : s.boxes) out << (b ? " 1" : " 0");
    return out << "}";
}

class ProjectCommands : public BuilderTest {
protected:
    // The braces fill Shown by position, in the order its fields are declared. Six of the fields
    // are strings, so two values swapped here would still compile.
    Shown Now() const {
        return {FieldText(kProject), Files(), FieldText(kCaption), FieldText(kUrl),
                FieldText(kLicense), FieldText(kInfo), FieldText(kOutput), VersionBoxStates()};
    }
    // Picks an entry by its position in the list and checks its name, so a wrong idea of the order
    // fails here. The assertions leave only this helper, not the test that called it.
    void Choose(int index, const std::string& name) {
        ui::ChooseComboItem(Control(kProject), index);
        ASSERT_TRUE(ui::Sync(m_dialog));
        ASSERT_EQ(name, FieldText(kProject));
    }
};

TEST_F(ProjectCommands, SaveThenReloadShowsExactlyWhatWasSaved) {
    std::string keep = MakeInputFile("keep.txt"), edit = MakeInputFile("edit.txt");
    std::string added = MakeInputFile("added.txt");
    // The keys stand in the order Save project writes them, with an apostrophe and two empty
    // values among them. The same lines open the expected store further down, which proves that
    // saving Edit leaves the section before it alone.
    const std::vector<std::string> keepSection = {
        "[Keep]", "add01=" + keep, "webcaption=Keep's", "webURL=http://keep", "agreement=",
        "info=", "winver=128", "out=C:\\keep.exe"};
    std::vector<std::string> store = keepSection;
    for (const char* line : {"[CONFIG]", "last=Keep", "[Edit]"}) store.push_back(line);
    store.push_back("add01=" + edit);
    WriteStore(store);
    Start();
    Shown keepShown = Now();
    EXPECT_EQ("Keep", keepShown.name);

    Choose(1, "Edit");
    Shown original = Now();
    EXPECT_EQ(std::vector<std::string>{edit}, original.files);
    EXPECT_EQ("Edit web site", original.caption);
    // Choosing a project discards what was changed, without a question.
    SetField(kCaption, "unsaved");
    Choose(0, "Keep");
    EXPECT_TRUE(NoMessageBox());
    EXPECT_EQ(keepShown, Now());
    Choose(1, "Edit");
    EXPECT_EQ(original, Now());

    AddFiles(Input(), {"added.txt"});
    SetField(kCaption, "Edited caption");
    SetField(kUrl, "http://edited");
    SetField(kLicense, "C:\\license.txt");
    SetField(kInfo, "C:\\info.txt");
    SetField(kOutput, "C:\\edited setup.exe");
    // 1 + 512 + 4096 + 16384 = 20993, the winver expected below.
    SetVersionBoxes(0x1 | 0x200 | 0x1000 | 0x4000);
    // Taken before the save, so it holds what was entered, and compared twice later: after a
    // change of project and after a restart.
    Shown saved = Now();
    PressAndFinish(kSaveProject);
    EXPECT_TRUE(NoMessageBox());

    // The list of files is sorted, so added.txt goes before edit.txt and becomes add01 although it
    // was added second. The [CONFIG] section stays between the two projects and still names Keep.
    std::vector<std::string> expected = keepSection;
    for (const std::string& line :
         {std::string("[CONFIG]"), std::string("last=Keep"), std::string("[Edit]"),
          "add01=" + added, "add02=" + edit, std::string("webcaption=Edited caption"),
          std::string("webURL=http://edited"), std::string("agreement=C:\\license.txt"),
          std::string("info=C:\\info.txt"), std::string("winver=20993"),
          std::string("out=C:\\edited setup.exe")})
        expected.push_back(line);
    EXPECT_EQ(expected, StoreLines());

    // Leaving Edit first matters: the fields then show Keep, so what appears on the return must
    // come from the store.
    Choose(0, "Keep");
    Choose(1, "Edit");
    EXPECT_EQ(saved, Now());
    Restart();
    EXPECT_EQ(keepShown, Now()) << "Save project changed the last project";
    Choose(1, "Edit");
    EXPECT_EQ(saved, Now());
    Close();
}

// The compression box: a section without the setting (an older builder's) is Deflate,
// "compression=lzma" is LZMA; Save project stores the box's choice, Deflate as no key.
TEST_F(ProjectCommands, TheCompressionSettingRoundTripsThroughTheStore) {
    std::string file = MakeInputFile("a.txt");
    const std::vector<std::string> common = {"add01=" + file, "webcaption=c", "webURL=u",
                                             "agreement=", "info=", "winver=128", "out=C:\\o.exe"};
    std::vector<std::string> store = {"[CONFIG]", "last=Old", "[Old]"};
    store.insert(store.end(), common.begin(), common.end());
    store.push_back("[New]");
    store.insert(store.end(), common.begin(), common.end());
    store.push_back("compression=lzma");
    WriteStore(store);
    Start();
    HWND box = Control(IDC_COMPRESSION);
    EXPECT_EQ((std::vector<std::string>{"LZMA", "Deflate"}), ui::ComboItems(box));
    EXPECT_EQ("Deflate", FieldText(IDC_COMPRESSION)) << "a project stored without the setting";
    Choose(1, "New");
    EXPECT_EQ("LZMA", FieldText(IDC_COMPRESSION));

    // The box lists LZMA at 0 and Deflate at 1. The two projects trade settings: New goes to
    // Deflate, which has to remove its key, and Old to LZMA, which has to add one.
    ui::ChooseComboItem(box, 1);
    PressAndFinish(kSaveProject);
    Choose(0, "Old");
    ui::ChooseComboItem(box, 0);
    PressAndFinish(kSaveProject);
    EXPECT_TRUE(NoMessageBox());
    // Save puts the section at the end of the store: New was there already, then Old moves behind
    // it. That is why New has position 0 after the restart, while last=Old still selects Old.
    std::vector<std::string> expected = {"[CONFIG]", "last=Old", "[New]"};
    expected.insert(expected.end(), common.begin(), common.end());
    expected.push_back("[Old]");
    expected.insert(expected.end(), common.begin(), common.end());
    expected.push_back("compression=lzma");
    EXPECT_EQ(expected, StoreLines());

    Restart();
    EXPECT_EQ("LZMA", FieldText(IDC_COMPRESSION));
    Choose(0, "New");
    EXPECT_EQ("Deflate", FieldText(IDC_COMPRESSION));
    Close();
}

TEST_F(ProjectCommands, SaveRefusesWhatTheStoreCannotKeep) {
    std::string file = MakeInputFile("a.txt");
    // files tells whether the dialog opens with an input file, and project is the name typed
    // before saving. The mixed case of conFIG shows that the reserved name is matched without
    // regard to case.
    const struct { const char* name; bool files; const char* project; const char* message; } cases[] = {
        {"no files", false, "P", "Please enter at least one input file name"},
        {"empty name", true, "", "Please enter a name for the project."},
        {"CONFIG", true, "conFIG",
         "The name CONFIG is reserved for the builder's own settings. "
         "Please choose another name for the project."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // last=P decides what is loaded. With a [P] section its file fills the list, so only the
        // name can be refused; with [Q] instead, P is not found and the list stays empty, so the
        // missing file is what gets refused.
        if (c.files) WriteStore({"[P]", "add01=" + file, "[CONFIG]", "last=P"});
        else WriteStore({"[Q]", "add01=" + file, "[CONFIG]", "last=P"});
        std::string before = StoreBytes();
        Start();
        SetField(kProject, c.project);
        Press(kSaveProject);
        Acknowledge(c.message);
        EXPECT_TRUE(NoMessageBox());
        EXPECT_EQ(before, StoreBytes());
        Close();
    }
}

TEST_F(ProjectCommands, DeleteProjectAsksAndRemovesOnlyTheSection) {
    const std::vector<std::string> store = {"[A]", "add01=C:\\a.txt", "[B]", "add01=C:\\b.txt",
                                            "webcaption=Bee", "[CONFIG]", "last=B"};
    WriteStore(store);
    Start();
    // Projects are numbered in file order and [CONFIG] is not one of them, so B, named by last, is
    // 1.
    ASSERT_EQ(1, SelectedProject());
    const char question[] = "Are you sure you want to delete the B project?";

    Press(kDeleteProject);
    HWND box = ExpectMessage(question, MB_ICONEXCLAMATION, {IDYES, IDNO});
    Answer(box, IDNO);
    EXPECT_TRUE(NoMessageBox());
    EXPECT_EQ(store, StoreLines());
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Projects());

    Press(kDeleteProject);
    box = ExpectMessage(question, MB_ICONEXCLAMATION, {IDYES, IDNO});
    Answer(box, IDYES);
    EXPECT_TRUE(NoMessageBox());
    EXPECT_EQ((std::vector<std::string>{"[A]", "add01=C:\\a.txt", "[CONFIG]", "last=B"}),
              StoreLines());
    EXPECT_EQ(std::vector<std::string>{"A"}, Projects());
    // The fields keep what they showed.
    EXPECT_EQ(std::vector<std::string>{"C:\\b.txt"}, Files());
    EXPECT_EQ("Bee", FieldText(kCaption));

    // "last" still names B: the next start shows B's defaults and selects nothing.
    Restart();
    EXPECT_EQ(-1, SelectedProject());
    EXPECT_EQ("", FieldText(kProject));
    EXPECT_EQ("B web site", FieldText(kCaption));
    EXPECT_EQ("< web site URL >", FieldText(kUrl));
    EXPECT_TRUE(Files().empty());
    Close();
}

TEST_F(ProjectCommands, DeleteProjectWithNoEntrySelectedDeletesNothing) {
    const std::vector<std::string> store = {"[A]", "add01=C:\\a.txt"};
    WriteStore(store);
    Start();
    // Without a [CONFIG] section no last project is known, so the name shown is only a proposal
    // and no entry is selected.
    ASSERT_EQ(-1, SelectedProject());
    EXPECT_EQ("Project", FieldText(kProject));
    Press(kDeleteProject);
    Acknowledge("Please choose the project to delete from the list of projects.");
    EXPECT_TRUE(NoMessageBox());
    EXPECT_EQ(store, StoreLines());
    EXPECT_EQ(std::vector<std::string>{"A"}, Projects());
    Close();
}

TEST_F(ProjectCommands, AStoreThatCannotBeWrittenIsReportedAndTheProjectStaysListed) {
    const std::vector<std::string> store = {"[A]", "add01=C:\\a.txt", "[CONFIG]", "last=A"};
    WriteStore(store);
    // The dialog has to be open before the store is locked, since it reads its projects at the
    // start.
    Start();
    ASSERT_EQ(0, SelectedProject());
    // Held open without sharing, the store can be neither read nor written.
    HANDLE held = CreateFileA(StorePath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, 0,
                              OPEN_EXISTING, 0, 0);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    Press(kDeleteProject);
    Answer(ExpectMessage("Are you sure you want to delete the A project?", MB_ICONEXCLAMATION,
                         {IDYES, IDNO}),
           IDYES);
    Acknowledge("The project store " + StorePath() +
                " could not be written, so the project was not deleted.");
    EXPECT_TRUE(NoMessageBox());
    EXPECT_EQ(std::vector<std::string>{"A"}, Projects());
    // Released before StoreLines reads the same file; with the handle still open that would fail
    // as well.
    CloseHandle(held);
    EXPECT_EQ(store, StoreLines());
    Close();
}

TEST_F(ProjectCommands, TheSameFileAddedTwiceIsStoredTwice) {
    std::string file = MakeInputFile("twice.txt");
    Start();
    AddFiles(Input(), {"twice.txt"});
    AddFiles(Input(), {"twice.txt"});
    EXPECT_EQ((std::vector<std::string>{file, file}), Files());
    SetField(kProject, "Twice");
    PressAndFinish(kSaveProject);
    std::vector<std::string> lines = StoreLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("add01=" + file, lines[1]);
    EXPECT_EQ("add02=" + file, lines[2]);
    Close();
}

}  // namespace
