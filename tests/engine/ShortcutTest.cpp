/*
 * Installs small packages through InstallPackage and then looks in the real desktop, Start menu
 * and startup folders for the links that should or should not be there. Links are read back
 * through COM, so the fixture keeps COM open around each test. Message boxes go to a recorder that
 * several tests expect to stay empty, because a failed link belongs in the report or the return
 * code. Links lie outside the test's own folder, so whatever a test puts there outlives it unless
 * it is deleted.
 */
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>

#include "TestPackage.h"
#include "framework/MessageBox.h"
#include "runtime/install/Shortcut.h"
#include "tests/text/TestText.h"

namespace {

// Emptied by SetUp, so a test sees only the messages of its own run.
std::vector<std::string> g_messages;

// Answers IDOK at once, as if the user had pressed OK, so a test run never waits for a click.
int RecordMessage(const WideChar* text, const WideChar*, UINT) {
    g_messages.push_back(Utf8(text));
    return IDOK;
}

// The strings are filled only once the link has loaded; with found false they are empty.
struct Link {
    bool found;
    std::string target, workingFolder, description;
};

// Reads a link back through the shell link object.
Link ReadLink(const std::string& path) {
    Link link = {false, "", "", ""};
    // Needs COM initialized on this thread, which SetUp has done.
    IShellLinkA* shellLink = NULL;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                (void**)&shellLink)))
        return link;
    IPersistFile* file = NULL;
    // QueryInterface adds a reference of its own, so file and shellLink are each released.
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, (void**)&file))) {
        WCHAR wide[MAX_PATH];
        // IPersistFile takes a wide path only; the length -1 converts the terminating zero too.
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
        if (SUCCEEDED(file->Load(wide, STGM_READ))) {
            char text[MAX_PATH] = "";
            link.found = true;
            // SLGP_RAWPATH gives the path as stored, with environment variables unexpanded.
            shellLink->GetPath(text, MAX_PATH, NULL, SLGP_RAWPATH);
            link.target = text;
            // Cleared before the next getter, so that one that fails yields an empty string and
            // not the text of the field before.
            text[0] = 0;
            shellLink->GetWorkingDirectory(text, MAX_PATH);
            link.workingFolder = text;
            text[0] = 0;
            shellLink->GetDescription(text, MAX_PATH);
            link.description = text;
        }
        file->Release();
    }
    shellLink->Release();
    return link;
}

std::string Folder(int csidl) { return Utf8(GetSpecialFolderPath(csidl)); }

// Windows paths ignore case, so MYAPP.EXE and myapp.exe name the same target.
bool SamePath(const std::string& a, const std::string& b) {
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

class ShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(NULL);
        g_messages.clear();
        SetMessageSink(RecordMessage);
        // An empty folder would turn the later paths into "\MYAPP.lnk" at the drive's root, where
        // the checks for missing links would pass for the wrong reason.
        ASSERT_FALSE(Folder(0).empty());
        ASSERT_FALSE(Folder(2).empty());
        ASSERT_FALSE(Folder(7).empty());
    }
    // Runs even after a failed assertion in SetUp, so CoInitialize keeps its matching
    // CoUninitialize.
    void TearDown() override {
        SetMessageSink(NULL);
        CoUninitialize();
    }

    // Installs the files of a product with the given tasks into a fresh folder.
    std::string Install(const char* product, const std::vector<TestEntry>& files, bool desktop,
                        bool startMenu, bool startup, const char* folderName = "link dest") {
        ResourcePackage package(WriteArchive(MakeConfig(product, (unsigned)files.size()), files));
        std::string folder = TestFolder(folderName);
        Choices choices;
        choices.desktopShortcut = desktop;
        choices.startMenuShortcut = startMenu;
        choices.startupShortcut = startup;
        InstallReport report;
        // EXPECT and not ASSERT: a fatal assertion can only be used in a function that returns
        // void.
        EXPECT_TRUE(InstallPackage(folder, choices, report));
        EXPECT_TRUE(report.IsEmpty()) << report.GetText().c_str();
        return folder;
    }

    // Neither a desktop nor a startup link for the program, nor a start menu folder for
    // the product.
    void ExpectNoLinks(const std::string& program, const std::string& product) {
        SCOPED_TRACE(program);
        EXPECT_FALSE(FileExists(Folder(0) + "\\" + program + ".lnk"));
        EXPECT_FALSE(FileExists(Folder(7) + "\\" + program + ".lnk"));
        EXPECT_FALSE(FileExists(Folder(2) + "\\" + product));
    }

    // The ASSERT on found leaves this helper only; the calling test goes on to its next link.
    void ExpectLink(const std::string& path, const std::string& target,
                    const std::string& workingFolder, const char* description) {
        SCOPED_TRACE(path);
        Link link = ReadLink(path);
        ASSERT_TRUE(link.found);
        EXPECT_TRUE(SamePath(link.target, target)) << link.target;
        EXPECT_TRUE(SamePath(link.workingFolder, workingFolder)) << link.workingFolder;
        EXPECT_EQ(link.description, description);
    }
};

// The main program differs from the product name MyApp in case, and notes.exe.txt has .exe in the
// middle of its name only.
std::vector<TestEntry> ProductFiles() {
    std::vector<TestEntry> files;
    files.push_back(TestEntry("MYAPP.EXE", "MZ main"));
    files.push_back(TestEntry("helper.exe", "MZ helper"));
    files.push_back(TestEntry("notes.exe.txt", "not a program"));
    files.push_back(TestEntry("library.dll", "not a library either"));
    return files;
}

TEST_F(ShortcutTest, MainProgramGetsDesktopAndStartupLinksEveryProgramAStartMenuLink) {
    std::string folder = Install("MyApp", ProductFiles(), true, true, true);
    // The working folder as the run passes it, with the doubled backslash; the shell link
    // keeps the target in its plain form.
    std::string working = folder + "\\\\";
    std::string target = folder + "\\";
    // The description is compared with case, so it shows that the name comes from the file, MYAPP,
    // and not from the product, MyApp.
    ExpectLink(Folder(0) + "\\MYAPP.lnk", target + "MYAPP.EXE", working, "MYAPP");
    ExpectLink(Folder(7) + "\\MYAPP.lnk", target + "MYAPP.EXE", working, "MYAPP");
    std::string programs = Folder(2) + "\\MyApp\\";
    ExpectLink(programs + "MYAPP.lnk", target + "MYAPP.EXE", working, "MYAPP");
    ExpectLink(programs + "helper.lnk", target + "helper.exe", working, "helper");

    EXPECT_FALSE(FileExists(Folder(0) + "\\helper.lnk"));
    EXPECT_FALSE(FileExists(Folder(7) + "\\helper.lnk"));
    // Cutting the last extension off notes.exe.txt would give notes.exe, hence this link name.
    EXPECT_FALSE(FileExists(programs + "notes.exe.lnk"));
    EXPECT_FALSE(FileExists(programs + "library.lnk"));
    EXPECT_TRUE(g_messages.empty());
}

// Both links are asked for, but tool.exe does not match Toolbox. The Start menu task is off, so
// ExpectNoLinks can check that folder as well.
TEST_F(ShortcutTest, NoDesktopOrStartupLinkWhenNoFileIsTheMainProgram) {
    std::vector<TestEntry> files(1, TestEntry("tool.exe", "MZ"));
    Install("Toolbox", files, true, false, true);
    ExpectNoLinks("tool", "Toolbox");
    EXPECT_FALSE(FileExists(Folder(0) + "\\Toolbox.lnk"));
}

// Quiet.exe does match its product, so only the cleared tasks can account for the missing links.
TEST_F(ShortcutTest, NoLinkWithAllTasksCleared) {
    std::vector<TestEntry> files(1, TestEntry("Quiet.exe", "MZ"));
    Install("Quiet", files, false, false, false);
    ExpectNoLinks("Quiet", "Quiet");
}

// The two runs use different folders, so the target read back tells which run wrote the link last.
TEST_F(ShortcutTest, ASecondInstallOverwritesTheLinksWithoutAMessage) {
    std::vector<TestEntry> files(1, TestEntry("Twice.exe", "MZ"));
    Install("Twice", files, true, true, false, "first dest");
    std::string second = Install("Twice", files, true, true, false, "second dest");
    std::string working = second + "\\\\";
    std::string target = second + "\\Twice.exe";
    ExpectLink(Folder(0) + "\\Twice.lnk", target, working, "Twice");
    ExpectLink(Folder(2) + "\\Twice\\Twice.lnk", target, working, "Twice");
    EXPECT_TRUE(g_messages.empty());
}

// A program that could not be installed gets no shortcut: it would point at nothing, or at
// the old program it was to replace.
TEST_F(ShortcutTest, AProgramThatFailedToInstallGetsNoShortcut) {
    // Every prefix's desktop is one folder of the host: no link left by an earlier run.
    DeleteFileA((Folder(0) + "\\Unplaced.lnk").c_str());
    DeleteFileA((Folder(7) + "\\Unplaced.lnk").c_str());
    std::vector<TestEntry> files(1, TestEntry("Unplaced.exe", "MZ new"));
    ResourcePackage package(WriteArchive(MakeConfig("Unplaced", 1), files));
    std::string folder = TestFolder("unplaced dest");
    ASSERT_TRUE(WriteWholeFile(folder + "\\Unplaced.exe", "MZ old"));
    // Sharing for reading only: until the handle is closed, nobody else can open the old program
    // for writing or deleting, so it cannot be replaced.
    HANDLE held = CreateFileA((folder + "\\Unplaced.exe").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Choices choices;
    choices.desktopShortcut = choices.startMenuShortcut = choices.startupShortcut = true;
    InstallReport report;
    // True here means only that the package opened; the failed file shows in the report alone.
    ASSERT_TRUE(InstallPackage(folder, choices, report));
    CloseHandle(held);
    // The whole text is compared, so the skipped shortcuts must add no lines of their own.
    EXPECT_EQ(Utf8(report.GetText()),
              "Unplaced.exe: not installed (in use by another program)\r\n");
    ExpectNoLinks("Unplaced", "Unplaced");
}

// A Start-menu folder that cannot be made is a failed step of the installation.
TEST_F(ShortcutTest, AStartMenuShortcutThatCannotBeMadeIsReported) {
    // A plain file takes the name of the product's folder, so that folder cannot be created.
    std::string blocker = Folder(2) + "\\Blocker";
    ASSERT_TRUE(WriteWholeFile(blocker, "in the way"));
    std::vector<TestEntry> files(1, TestEntry("Blocker.exe", "MZ"));
    ResourcePackage package(WriteArchive(MakeConfig("Blocker", 1), files));
    Choices choices;
    choices.startMenuShortcut = true;
    InstallReport report;
    ASSERT_TRUE(InstallPackage(TestFolder("blocker dest"), choices, report));
    EXPECT_EQ(Utf8(report.GetText()),
              "shortcut Blocker\\Blocker in the Start menu: could not be saved\r\n");
    EXPECT_TRUE(g_messages.empty());
    // The file lies in the Start menu itself, where TestFolder does not clean up.
    DeleteFileA(blocker.c_str());
}

TEST_F(ShortcutTest, AStartMenuFolderThatCannotBeMadeMakesNoLinkAndSaysSo) {
    // A file where the product's folder would go.
    std::string blocker = Folder(2) + "\\Blocked";
    ASSERT_TRUE(WriteWholeFile(blocker, "in the way"));
    // The file stands in for the first of two folder levels. The call is to stop there, so the
    // target need not exist; the last argument is the same folder number that Folder(2) looks up.
    EXPECT_EQ(CreateShortcut("C:\\x\\prog.exe", "Blocked\\sub\\prog", "C:\\x\\", "prog", 2),
              SHORTCUT_FOLDER_FAILED);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_FALSE(FileExists(blocker + "\\sub"));
    DeleteFileA(blocker.c_str());
}

}  // namespace
