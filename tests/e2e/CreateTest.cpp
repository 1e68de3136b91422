// Create: its checks and messages, what it stores, and the installer it writes.
#include "BuilderFixture.h"

namespace {

using Create = BuilderTest;

const char kNoOutput[] = "You need to enter in an Output path (full path name and file name).";
const char kNoFiles[] = "Please enter at least one input file name";
const char kNoName[] = "Please enter a name for the project.";
const char kReserved[] =
    "The name CONFIG is reserved for the builder's own settings. "
    "Please choose another name for the project.";

// A store holding project P (one real file, output under the test folder), created last.
std::vector<std::string> ProjectStore(const std::string& file, const std::string& output) {
    // The line last=P makes the builder open P at its start, so a test can press Create at once.
    // There is no compression line, and the files of such a project are expected to be packed with
    // method 8, deflate.
    return {"[P]", "add01=" + file, "webcaption=P web site", "webURL=< web site URL >",
            "agreement=", "info=", "winver=0", "out=" + output, "[CONFIG]", "last=P"};
}

// The read-back of an installer of project P with one 4-byte file a.txt.
std::vector<std::string> OneFileReport(const std::string& name, int mask) {
    // Name, caption, URL, license text and info text are joined by bars; the last two are empty
    // here. For P that is 31 characters, so file.dat is expected to have 31 + 1 + 8 = 40 bytes.
    std::string config = name + "|" + name + " web site|< web site URL >||";
    return {"resource IDR_EXE/130 language 0",
            "entry file.dat method 8 size " + std::to_string(config.size() + 1 + 8),
            "entry a.txt method 8 size 4",
            "config " + config + " mask " + std::to_string(mask) + " files 1"};
}

TEST_F(Create, ChecksComeInOrderAndLeaveTheStoreAlone) {
    std::string file = MakeInputFile("a.txt");
    // Cases with more than one thing missing fix the order: with neither output nor files the
    // output message comes, and with an output given but no files the file message does.
    const struct Case {
        const char* name;
        bool withFiles;
        const char* projectName;
        const char* output;
        const char* message;
    } cases[] = {
        {"nothing given", false, "P", "", kNoOutput},
        {"no output path", true, "P", "", kNoOutput},
        {"no files", false, "P", "C:\\x.exe", kNoFiles},
        {"blank output passes its check", false, "P", "   ", kNoFiles},
        {"empty name", true, "", "C:\\x.exe", kNoName},
        {"CONFIG", true, "CONFIG", "C:\\x.exe", kReserved},
        {"config in any case", true, "Config", "C:\\x.exe", kReserved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without files, last=P names a project the store does not hold, so the file list stays
        // empty. Otherwise P brings its one file.
        if (c.withFiles) WriteStore(ProjectStore(file, ""));
        else WriteStore({"[Other]", "add01=C:\\o.txt", "[CONFIG]", "last=P"});
        std::string before = StoreBytes();
        Start();
        SetField(kProject, c.projectName);
        SetField(kOutput, c.output);
        Press(kCreate);
        Acknowledge(c.message);
        // One message only, and nothing written.
        EXPECT_TRUE(NoMessageBox());
        // Compared with the bytes from before Start, so neither opening the dialog nor the refused
        // Create may write.
        EXPECT_EQ(before, StoreBytes());
        Close();
    }
}

// Runs the masks through one dialog, so each later case begins with the boxes the one before left.
// A mask goes into the store in decimal, 0x1 | 0x80 | 0x200 being 1 + 128 + 512 = 641, and must be
// the same in the installer.
TEST_F(Create, VersionBoxesGiveTheStoredAndPackagedMask) {
    std::string file = MakeInputFile("a.txt");
    std::string output = Folder() + "out\\setup.exe";
    WriteStore(ProjectStore(file, output));
    Start();
    const struct { int mask; const char* stored; } cases[] = {
        {0x1 | 0x80 | 0x200, "winver=641"},
        {0x20 | 0x40 | 0x80, "winver=224"},
        {0, "winver=0"},
        {0x3F7, "winver=1015"},
        // Old and new boxes together, and every box.
        {0x80 | 0x2000, "winver=8320"},
        {0x200 | 0x400 | 0x800 | 0x1000 | 0x4000, "winver=24064"},
        {0x7FF7, "winver=32759"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SetVersionBoxes(c.mask);
        CreateSucceeds(output, 1);
        // CONFIG first now: the rewritten project moved to the end.
        std::vector<std::string> lines = StoreLines();
        // Two lines of CONFIG, then the eight of P: the heading is at index 2 and winver, its
        // seventh line, at index 8.
        ASSERT_EQ(10u, lines.size());
        EXPECT_EQ("[P]", lines[2]);
        EXPECT_EQ(c.stored, lines[8]);
        ExpectInstaller(output, "setup" + std::to_string(c.mask) + ".exe",
                        OneFileReport("P", c.mask));
    }
    Close();
}

TEST_F(Create, ThreeAddedFilesAreStoredSortedAndPackaged) {
    std::string a = MakeInputFile("a.txt", "first"), b = MakeInputFile("b.txt", "second"),
                c = MakeInputFile("c.txt", "third");
    std::string license = MakeInputFile("license.txt", "You may.");
    std::string info = MakeInputFile("info.txt", "Read me first.");
    Start();
    AddFiles(Input(), {"c.txt", "a.txt", "b.txt"});
    EXPECT_EQ((std::vector<std::string>{a, b, c}), Files());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), ui::ListSelection(Control(kFiles)));
    // Proposed from the first file the dialog reported, the first one typed.
    EXPECT_EQ(Input() + "c.exe", FieldText(kOutput));

    // The test does not make this folder, so Create has to; the spaces also show that the path is
    // kept whole.
    std::string output = Folder() + "new folder\\Three Setup.exe";
    SetField(kProject, "Three");
    SetField(kCaption, "Three's home");
    SetField(kUrl, "http://example.com/three");
    SetField(kLicense, license);
    SetField(kInfo, info);
    SetField(kOutput, output);
    SetVersionBoxes(0x80);
    CreateSucceeds(output, 3);
    EXPECT_EQ(output, FieldText(kOutput));

    // With no store at the start, the project is written before CONFIG. Unlike a project already
    // in the store without such a line, a new one gets compression=lzma.
    EXPECT_EQ((std::vector<std::string>{
                  "[Three]", "add01=" + a, "add02=" + b, "add03=" + c,
                  "webcaption=Three's home", "webURL=http://example.com/three",
                  "agreement=" + license, "info=" + info, "winver=128", "out=" + output,
                  "compression=lzma", "[CONFIG]", "last=Three"}),
              StoreLines());

    // A new project's files go as LZMA (method 95); the record is deflated.
    std::string config = "Three|Three's home|http://example.com/three|You may.|Read me first.";
    // The record carries the contents of the license and info files, where the store keeps their
    // paths.
    ExpectInstaller(output, "three.exe",
                    {"resource IDR_EXE/130 language 0",
                     "entry file.dat method 8 size " + std::to_string(config.size() + 1 + 8),
                     "entry a.txt method 95 size 5", "entry b.txt method 95 size 6",
                     "entry c.txt method 95 size 5", "config " + config + " mask 128 files 3"});
    Close();
}

TEST_F(Create, EnterInAnEditFieldRunsCreate) {
    std::string output = Folder() + "setup.exe";
    WriteStore(ProjectStore(MakeInputFile("a.txt"), output));
    Start();
    HWND field = Control(kCaption);
    ui::ClickAt(field);
    // The key is sent once the field has the focus, because Enter must be seen to work from an
    // edit field and not from a button.
    ASSERT_TRUE(ui::WaitUntil([&] { return ui::FocusedWindow(m_dialog) == field; }));
    ui::PressKey(field, VK_RETURN);
    Acknowledge(output + " successfully created from 1 files.", MB_ICONINFORMATION);
    EXPECT_TRUE(ui::FileExists(output));
    Close();
}

TEST_F(Create, FailedBuildStillSavesTheProjectAsTheDocumentedFile) {
    // Demo's files do not exist: the build fails, the store is written all the same.
    WriteStore({"[Demo]", "add01=C:\\Work\\Demo\\demo.exe", "add02=C:\\Work\\Demo\\readme.txt"});
    Start();
    // No CONFIG section names a last project, so the dialog opens with the name Project and Demo
    // has to be chosen.
    EXPECT_EQ("Project", FieldText(kProject));
    ui::ChooseComboItem(Control(kProject), 0);
    // The store gives Demo no caption; the builder forms it from the name. Waiting for it shows
    // that the project has loaded before the fields below are set.
    ASSERT_TRUE(ui::WaitUntil([&] { return FieldText(kCaption) == "Demo web site"; }));
    EXPECT_EQ("< web site URL >", FieldText(kUrl));
    SetField(kLicense, "C:\\Work\\Demo\\license.txt");
    SetField(kOutput, "C:\\Work\\Output\\demosetup.exe");
    SetVersionBoxes(224);
    Press(kCreate);
    ui::MessageBoxView failure;
    ASSERT_TRUE(ui::WaitForMessageBox(m_process.Id(), failure));
    // The failure's wording and buttons are left open: it must not report success, and its first
    // button is used to answer it.
    EXPECT_EQ(std::string::npos, failure.text.find("successfully")) << failure.text;
    Answer(failure.window, failure.buttons.at(0));
    EXPECT_TRUE(NoMessageBox());
    EXPECT_EQ((std::vector<std::string>{
                  "[Demo]", "add01=C:\\Work\\Demo\\demo.exe", "add02=C:\\Work\\Demo\\readme.txt",
                  "webcaption=Demo web site", "webURL=< web site URL >",
                  "agreement=C:\\Work\\Demo\\license.txt", "info=", "winver=224",
                  "out=C:\\Work\\Output\\demosetup.exe", "[CONFIG]", "last=Demo"}),
              StoreLines());
    Close();
}

TEST_F(Create, RewritingMovesTheProjectToTheEndAndNewNamesWaitForTheNextStart) {
    std::string output = Folder() + "setup.exe";
    std::string a = MakeInputFile("a.txt"), b = MakeInputFile("b.txt");
    WriteStore({"[A]", "add01=" + a, "out=" + output, "[B]", "add01=" + b, "out=" + output,
                "[CONFIG]", "last=B"});
    Start();
    ui::ChooseComboItem(Control(kProject), 0);
    ASSERT_TRUE(ui::WaitUntil([&] { return Files() == std::vector<std::string>{a}; }));
    CreateSucceeds(output, 1);
    std::string once = StoreBytes();
    CreateSucceeds(output, 1);
    EXPECT_EQ(once, StoreBytes()) << "creating twice changed the store";
    std::vector<std::string> lines = StoreLines();
    // B keeps its three lines and CONFIG its two; A is rewritten with all eight at the end, 3 + 2
    // + 8 = 13.
    ASSERT_EQ(13u, lines.size());
    EXPECT_EQ("[B]", lines[0]);
    EXPECT_EQ("[CONFIG]", lines[3]);
    EXPECT_EQ("last=A", lines[4]);
    EXPECT_EQ("[A]", lines[5]);

    SetField(kProject, "New");
    CreateSucceeds(output, 1);
    // The combo box still shows the order read at the start, though the store now has B, A and
    // New.
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Projects());
    EXPECT_EQ("[New]", StoreLines().at(13));

    Restart();
    EXPECT_EQ((std::vector<std::string>{"B", "A", "New"}), Projects());
    EXPECT_EQ(2, SelectedProject());
    EXPECT_EQ("New", FieldText(kProject));
    Close();
}

TEST_F(Create, StoreWriteFailureIsReportedOnceAndTheInstallerIsBuilt) {
    // A folder where the store file would be: every write fails.
    ASSERT_TRUE(CreateDirectoryA(StorePath().c_str(), 0));
    std::string output = Folder() + "setup.exe";
    MakeInputFile("a.txt");
    Start();
    AddFiles(Input(), {"a.txt"});
    SetField(kOutput, output);
    Press(kCreate);
    // The store message comes first and holds up the success message until it is answered, so the
    // two must be acknowledged in this order.
    Acknowledge("The project store " + StorePath() +
                " could not be written, so the project was not saved.");
    Acknowledge(output + " successfully created from 1 files.", MB_ICONINFORMATION);
    EXPECT_TRUE(NoMessageBox());
    EXPECT_TRUE(ui::FileExists(output));

    // Saving alone runs into the same folder and reports it with the same text, again once.
    Press(kSaveProject);
    Acknowledge("The project store " + StorePath() +
                " could not be written, so the project was not saved.");
    EXPECT_TRUE(NoMessageBox());
    Close();
}

}  // namespace
