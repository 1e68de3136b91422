// Installers from end to end under Wine: each test writes an installer with the package
// builder (one through the builder's own Create), runs it in this test's prefix and works
// its wizard the way a user does, then checks what the user saw and what landed on disk.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/MessageBox.h"
#include "package/ArchiveWriter.h"
#include "builder/BuildMessages.h"
#include "package/PackageBuilder.h"
#include "package/PackageConfig.h"
#include "package/PackageFormat.h"
#include "tests/tools/RecordingBrowser.h"
#include "UiDriver.h"
#include "builder/BuilderIds.h"
#include "runtime/RuntimeIds.h"
#include "tests/engine/TestPackage.h"
#include "tests/text/TestText.h"

#include "InstallerFixture.h"
#include "TreeCheck.h"

namespace {

using namespace e2e;

const char* const kWelcome = "Welcome to the Demo Setup Wizard.";
const char* const kLicense = "License agreement";
const char* const kInfo = "Information";
const char* const kDestination = "Select Destination Location";
const char* const kTasks = "Select Additional Tasks";
const char* const kReady = "Ready to Install";

class InstallerTest : public ::testing::Test {};

TEST_F(InstallerTest, FullPathOnXpInstallsEverything) {
    Product project;
    std::string path = BuildInstaller(project, "DemoSetup.exe");
    Installer installer;
    ASSERT_TRUE(installer.Start(path, "Demo Setup"));

    EXPECT_EQ(kWelcome, installer.PageTitle());
    EXPECT_EQ("This will install Demo on your computer.", installer.PageText(1022));
    EXPECT_EQ("Demo web site", installer.PageText(1005));
    EXPECT_TRUE(ui::IsVisible(installer.PageItem(1005)));
    EXPECT_EQ("-N-", installer.States());

    installer.Press(kNext);
    EXPECT_EQ(kLicense, installer.PageTitle());
    EXPECT_EQ(project.license, installer.PageText(1017));
    EXPECT_TRUE(ui::IsChecked(installer.PageItem(1012)));
    EXPECT_FALSE(ui::IsChecked(installer.PageItem(1011)));
    EXPECT_EQ("BN-", installer.States());
    // The keyboard reaches the choice: Tab goes from the text to the selected radio button.
    EXPECT_EQ(1012, ::GetDlgCtrlID(::GetNextDlgTabItem(installer.Page(),
                                                        installer.PageItem(1017), FALSE)));

    // Not accepted yet: the message, and the page stays.
    ui::MessageBoxView refusal = installer.PressForMessage(kNext);
    EXPECT_EQ("You must accept the agreement to continue with the installation.", refusal.text);
    EXPECT_EQ("DemoSetup", refusal.title);
    EXPECT_EQ((UINT)MB_ICONEXCLAMATION, refusal.icon);
    EXPECT_EQ(std::vector<int>{IDOK}, refusal.buttons);
    EXPECT_EQ(kLicense, installer.PageTitle());

    ASSERT_TRUE(ui::ClickAndWait(installer.PageItem(1011)));
    EXPECT_FALSE(ui::IsChecked(installer.PageItem(1012)));
    installer.Press(kNext);
    EXPECT_EQ(kInfo, installer.PageTitle());
    EXPECT_EQ(project.info, installer.PageText(1017));
    EXPECT_EQ("BN-", installer.States());

    installer.Press(kNext);
    EXPECT_EQ(kDestination, installer.PageTitle());
    EXPECT_EQ("Where should Demo be installed?", installer.PageText(1022));
    EXPECT_EQ("Setup will install Demo into the following folder.", installer.PageText(1023));
    // The system's Program Files folder (for this 32-bit program), not a fixed "c:\\".
    EXPECT_EQ(SpecialFolder(CSIDL_PROGRAM_FILES) + "\\Demo", installer.PageText(1017));
    EXPECT_EQ("BN-", installer.States());

    installer.Press(kNext);
    EXPECT_EQ(kTasks, installer.PageTitle());
    EXPECT_TRUE(ui::IsChecked(installer.PageItem(1022)));
    EXPECT_FALSE(ui::IsChecked(installer.PageItem(1023)));
    EXPECT_FALSE(ui::IsChecked(installer.PageItem(1024)));
    ASSERT_TRUE(ui::ClickAndWait(installer.PageItem(1023)));
    EXPECT_EQ("BN-", installer.States());

    installer.Press(kNext);
    EXPECT_EQ(kReady, installer.PageTitle());
    EXPECT_EQ("Setup is now ready to begin installing Demo on your computer.",
              installer.PageText(1022));
    EXPECT_EQ("B-F", installer.States());

    ui::MessageBoxView done = installer.PressForMessage(kFinish);
    EXPECT_EQ("Installation of Demo has been successfully completed.", done.text);
    EXPECT_EQ("DemoSetup", done.title);
    EXPECT_TRUE(installer.Ends());

    const std::string target = "c:\\Program Files\\Demo\\";
    EXPECT_EQ(project.license, ReadText(target + "license.txt"));
    EXPECT_EQ(project.info, ReadText(target + "info.txt"));
    std::string program, installedProgram;
    ui::ReadFileBytes(Work() + "DemoSetup\\Demo.exe", program);
    ui::ReadFileBytes(target + "Demo.exe", installedProgram);
    EXPECT_TRUE(!program.empty() && program == installedProgram);
    ExpectReadmeAsShipped(target);

    // Desktop and Start menu chosen, Startup not.
    EXPECT_TRUE(Exists(SpecialFolder(CSIDL_DESKTOPDIRECTORY) + "\\Demo.lnk"));
    EXPECT_TRUE(Exists(SpecialFolder(CSIDL_PROGRAMS) + "\\Demo\\Demo.lnk"));
    EXPECT_FALSE(Exists(SpecialFolder(CSIDL_STARTUP) + "\\Demo.lnk"));
    // The registration runs on its own; the server logs it when it has.
    EXPECT_TRUE(ui::WaitUntil([&] { return !ComServerLine("register " + target + "tool.dll ").empty(); }))
        << ComServerLog();
}

// Presses the builder's Create, expects its success message for that many files, and
// closes the builder.
void CreateAndClose(ui::Process& builder, HWND dialog, const std::string& output, int files) {
    ui::Click(ui::Item(dialog, IDC_CREATE));
    ui::MessageBoxView box = {};
    ASSERT_TRUE(ui::WaitForMessageBox(builder.Id(), box));
    EXPECT_EQ(output + " successfully created from " + std::to_string(files) + " files.",
              box.text);
    EXPECT_TRUE(ui::AnswerMessageBox(box.window, IDOK));
    ui::Click(ui::Item(dialog, IDCANCEL));
    EXPECT_TRUE(builder.WaitForExit());
}

// The whole way a product takes: the builder's Create writes the installer from a stored
// project, and the installer it wrote installs.
TEST_F(InstallerTest, InstallerWrittenByTheBuilderInstalls) {
    const ShippedFiles& files = Shipped();
    std::string folder = ui::MakeFreshFolder(Work() + "builder");
    std::string builderExe = ui::CopyProgram(ui::OwnFolder() + "Tarnwick.exe", folder,
                                             "Tarnwick.exe");
    std::string program = ui::CopyProgram(ui::OwnFolder() + "ShippedProgram.exe", folder,
                                          "Built.exe");
    WriteText(folder + "license.txt", "Built license");
    std::string output = folder + "out\\BuiltSetup.exe";
    WriteText(folder + "CreateSetup.ini",
              "[Built]\r\nadd01=" + program + "\r\nadd02=" + files.readme +
              "\r\nwebcaption=Built site\r\nwebURL=http://example.test/built\r\n"
              "agreement=" + folder + "license.txt\r\ninfo=\r\nwinver=128\r\nout=" + output +
              "\r\n[CONFIG]\r\nlast=Built\r\n");
    {
        ui::Process builder;
        ASSERT_TRUE(builder.Start(builderExe));
        HWND dialog = ui::WaitForTopWindow(builder.Id(), "Create Setup");
        ASSERT_TRUE(dialog);
        // The stored project allows XP; the author ticks Windows 10 as well.
        ASSERT_TRUE(ui::ClickAndWait(ui::Item(dialog, IDC_VERSION_10)));
        CreateAndClose(builder, dialog, output, 2);
    }
    EXPECT_NE(std::string::npos, ReadText(folder + "CreateSetup.ini").find("winver=8320\r\n"));
    SetWindowsVersionFor("BuiltSetup.exe", "win10");
    Installer installer;
    ASSERT_TRUE(installer.Start(output, "Built Setup"));
    EXPECT_EQ("Built site", installer.PageText(1005));
    installer.Press(kNext);
    EXPECT_EQ("Built license", installer.PageText(1017));
    ASSERT_TRUE(ui::ClickAndWait(installer.PageItem(1011)));
    installer.Press(kNext);
    EXPECT_EQ(kDestination, installer.PageTitle());
    installer.Press(kNext);
    installer.Press(kNext);
    ui::MessageBoxView done = installer.PressForMessage(kFinish);
    EXPECT_EQ("Installation of Built has been successfully completed.", done.text);
    EXPECT_TRUE(installer.Ends());
    EXPECT_EQ("Built license", ReadText("c:\\Program Files\\Built\\license.txt"));
    EXPECT_EQ("read me\r\n", ReadText("c:\\Program Files\\Built\\readme.txt"));
    // Elevated (as every Wine process is) on Windows 10: the all-users desktop.
    EXPECT_TRUE(Exists(SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + "\\Built.lnk"));
    EXPECT_FALSE(Exists(SpecialFolder(CSIDL_DESKTOPDIRECTORY) + "\\Built.lnk"));

    // Removed by its uninstaller, the all-users link with it; installed again by a script.
    ExpectSilentRun("c:\\Program Files\\Built\\Uninstall.exe", "/S", 0);
    EXPECT_TRUE(ui::WaitUntil([] { return !Exists("c:\\Program Files\\Built"); }));
    EXPECT_FALSE(Exists(SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + "\\Built.lnk"));
    ExpectSilentRun(output, "/S /D=C:\\Scripted\\Built", 0);
    ExpectReadmeAsShipped("C:\\Scripted\\Built\\");
    EXPECT_EQ("Built license", ReadText("C:\\Scripted\\Built\\license.txt"));
    EXPECT_TRUE(Exists("C:\\Scripted\\Built\\Uninstall.exe"));
}

// Installers that the command tarnwick wrote on Linux from the demo project, as they are
// and signed with osslsigncode (tests/cli/check_command.py leaves them in the folder that
// TARNWICK_COMMAND_INSTALLERS names), install like every other.
class CommandInstallerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CommandInstallerTest, InstallerWrittenByTheCommandInstalls) {
    char folder[MAX_PATH] = "";
    if (!::GetEnvironmentVariableA("TARNWICK_COMMAND_INSTALLERS", folder, MAX_PATH))
        GTEST_SKIP() << "TARNWICK_COMMAND_INSTALLERS names no folder";
    std::string exeName = GetParam();
    std::string path = ui::MakeFreshFolder(Work() + "command") + exeName;
    ASSERT_TRUE(::CopyFileA((std::string(folder) + "\\" + exeName).c_str(), path.c_str(), FALSE));
    SetWindowsVersionFor(exeName, "winxp");
    Installer installer;
    ASSERT_TRUE(installer.Start(path, "Demo Setup"));
    EXPECT_EQ(kWelcome, installer.PageTitle());
    EXPECT_EQ("Demo web site", installer.PageText(1005));
    installer.Press(kNext);
    EXPECT_EQ(kLicense, installer.PageTitle());
    ASSERT_TRUE(ui::ClickAndWait(installer.PageItem(1011)));
    installer.Press(kNext);
    EXPECT_EQ(kInfo, installer.PageTitle());
    installer.Press(kNext);
    EXPECT_EQ(kDestination, installer.PageTitle());
    installer.Press(kNext);
    installer.Press(kNext);
    EXPECT_EQ(kReady, installer.PageTitle());
    ui::MessageBoxView done = installer.PressForMessage(kFinish);
    EXPECT_EQ("Installation of Demo has been successfully completed.", done.text);
    EXPECT_TRUE(installer.Ends());

    const std::string demo = ui::OwnFolder() + "..\\demo\\";
    const std::string target = "c:\\Program Files\\Demo\\";
    for (const char* name : {"Demo.exe", "DemoTool.dll", "readme.txt"}) {
        std::string shipped, installed;
        ASSERT_TRUE(ui::ReadFileBytes(demo + name, shipped)) << name;
        EXPECT_TRUE(ui::ReadFileBytes(target + name, installed) && installed == shipped) << name;
    }
    EXPECT_EQ(ReadText(demo + "license.txt"), ReadText(target + "license.txt"));
    EXPECT_EQ(ReadText(demo + "info.txt"), ReadText(target + "info.txt"));
    EXPECT_TRUE(Exists(SpecialFolder(CSIDL_DESKTOPDIRECTORY) + "\\Demo.lnk"));
}

INSTANTIATE_TEST_SUITE_P(Command, CommandInstallerTest,
                         ::testing::Values("DemoSetup.exe", "SignedSetup.exe"));

// The pages Next walks from Welcome to Destination and Back walks home again, for each
// combination of license and information text.
struct RoutingCase {
    const char* exeName;
    bool license, info;
    std::vector<const char*> forward, backward;
};

TEST_F(InstallerTest, RoutesAroundPagesWithoutText) {
    const RoutingCase cases[] = {
        {"Both.exe", true, true, {kWelcome, kLicense, kInfo, kDestination},
         {kDestination, kInfo, kLicense, kWelcome}},
        {"LicenseOnly.exe", true, false, {kWelcome, kLicense, kDestination},
         {kDestination, kLicense, kWelcome}},
        {"InfoOnly.exe", false, true, {kWelcome, kInfo, kDestination},
         {kDestination, kInfo, kWelcome}},
        {"Neither.exe", false, false, {kWelcome, kDestination}, {kDestination, kWelcome}},
    };
    for (const RoutingCase& c : cases) {
        SCOPED_TRACE(c.exeName);
        Product project;
        if (!c.license) project.license.clear();
        if (!c.info) project.info.clear();
        project.withFiles = false;
        Installer installer;
        ASSERT_TRUE(installer.Start(BuildInstaller(project, c.exeName), "Demo Setup"));
        std::vector<std::string> seen{installer.PageTitle()};
        while (installer.PageTitle() != kDestination && seen.size() < 6) {
            if (installer.PageTitle() == kLicense) {
                ASSERT_TRUE(ui::ClickAndWait(installer.PageItem(1011)));
            }
            installer.Press(kNext);
            seen.push_back(installer.PageTitle());
        }
        EXPECT_EQ(std::vector<std::string>(c.forward.begin(), c.forward.end()), seen);
        seen.assign(1, installer.PageTitle());
        while (installer.PageTitle() != kWelcome && seen.size() < 6) {
            installer.Press(kBack);
            seen.push_back(installer.PageTitle());
        }
        EXPECT_EQ(std::vector<std::string>(c.backward.begin(), c.backward.end()), seen);
        EXPECT_EQ("-N-", installer.States());
        installer.Press(IDCANCEL);
        EXPECT_TRUE(installer.Ends());
    }
}

// A visible top-level window of the process other than `except`, or 0.
HWND OtherVisibleWindow(DWORD processId, HWND except) {
    struct Search {
        DWORD processId;
        HWND except;
        HWND found;
        static BOOL CALLBACK Visit(HWND window, LPARAM param) {
            Search* search = (Search*)param;
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == search->processId && window != search->except &&
                ::IsWindowVisible(window)) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        }
    } search = {processId, except, 0};
    ::EnumWindows(Search::Visit, (LPARAM)&search);
    return search.found;
}

struct VersionCase {
    const char* exeName;
    const char* windowsVersion;  // 0: Wine's default, Windows 7
    int mask;
    const char* message;  // 0: allowed, the wizard opens
};

TEST_F(InstallerTest, RefusesWindowsVersionsThePackageDoesNotAllow) {
    const int kOldBoxes = 0x3F7;  // every box a project written before Windows 7 could tick
    const VersionCase cases[] = {
        // Wine's win98 reports build 2222, the Second Edition.
        {"XpOnlyOn98.exe", "win98", 0x80, "Demo cannot be installed on Windows 98 SE."},
        {"NoneOnXp.exe", "winxp", 0, "Demo cannot be installed on Windows XP."},
        {"VistaOnVista.exe", "vista", 0x200, 0},
        // Each newer family is allowed by its own bit and by nothing else.
        {"SevenOnWin7.exe", 0, 0x400, 0},
        {"OldOnWin7.exe", 0, kOldBoxes, "Demo cannot be installed on Windows 7."},
        {"EightOnWin8.exe", "win8", 0x800, 0},
        {"AllButEightOnWin8.exe", "win8", 0x7FFF & ~0x800, "Demo cannot be installed on Windows 8."},
        {"EightOneOnWin81.exe", "win81", 0x1000, 0},
        {"EightOnWin81.exe", "win81", 0x800, "Demo cannot be installed on Windows 8.1."},
        {"TenOnWin10.exe", "win10", 0x2000, 0},
        {"ElevenOnWin10.exe", "win10", 0x4000, "Demo cannot be installed on Windows 10."},
        // An old project (XP and Vista) answers as before, with the system's real name.
        {"XpVistaOnWin10.exe", "win10", 0x280, "Demo cannot be installed on Windows 10."},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.exeName);
        Product project;
        project.name = "Demo";
        project.mask = c.mask;
        project.withFiles = false;
        std::string path = BuildInstaller(project, c.exeName, c.windowsVersion);
        Installer installer;
        if (!c.message) {
            ASSERT_TRUE(installer.Start(path, "Demo Setup"));
            EXPECT_EQ(kWelcome, installer.PageTitle());
            installer.Press(IDCANCEL);
            EXPECT_TRUE(installer.Ends());
            continue;
        }
        ASSERT_TRUE(installer.Process().Start(path));
        ui::MessageBoxView box = {};
        ASSERT_TRUE(ui::WaitForMessageBox(installer.Process().Id(), box));
        EXPECT_EQ(c.message, box.text);
        EXPECT_EQ(std::string(c.exeName).substr(0, strlen(c.exeName) - 4), box.title);
        EXPECT_EQ((UINT)MB_ICONEXCLAMATION, box.icon);
        // The wizard was never shown: the box is the process's only visible window.
        EXPECT_EQ(0, OtherVisibleWindow(installer.Process().Id(), box.window));
        EXPECT_TRUE(ui::AnswerMessageBox(box.window, IDOK));
        EXPECT_TRUE(installer.Ends());
        EXPECT_FALSE(Exists("c:\\Program Files\\Demo"));
    }
}

TEST_F(InstallerTest, RunningProgramKeepsTheUserOnWelcome) {
    Product project;
    project.name = "Busy";
    std::string path = BuildInstaller(project, "BusySetup.exe");
    // The product's program, running from where the installer was built.
    ui::Process running;
    ASSERT_TRUE(running.Start(Work() + "BusySetup\\Busy.exe"));
    Installer installer;
    ASSERT_TRUE(installer.Start(path, "Busy Setup"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        ui::MessageBoxView box = installer.PressForMessage(kNext);
        EXPECT_EQ("You must first close all of Busy's programs before continuing with the "
                  "installation.", box.text);
        EXPECT_EQ("Welcome to the Busy Setup Wizard.", installer.PageTitle());
        // Next showed the Welcome page again, which enables Back; there it does nothing.
        EXPECT_EQ("BN-", installer.States());
    }
    installer.Press(kBack);
    EXPECT_EQ("Welcome to the Busy Setup Wizard.", installer.PageTitle());
    running.Kill();
    EXPECT_TRUE(ui::WaitUntil([&] { return !running.IsRunning(); }));
    installer.Press(kNext);
    EXPECT_EQ(kLicense, installer.PageTitle());
    installer.Press(IDCANCEL);
    EXPECT_TRUE(installer.Ends());
}

// Walks to the Destination page with the license accepted.
void GoToDestination(Installer& installer) {
    installer.Press(kNext);
    ASSERT_TRUE(ui::ClickAndWait(installer.PageItem(1011)));
    installer.Press(kNext);
    installer.Press(kNext);
    ASSERT_EQ(kDestination, installer.PageTitle());
}

TEST_F(InstallerTest, FolderThatCannotBeMadeStopsFinishUntilCorrected) {
    Product project;
    project.name = "Retry";
    std::string path = BuildInstaller(project, "RetrySetup.exe");
    // A file stands where a folder of the path would have to be.
    std::string blocker = ui::MakeFreshFolder(Work() + "blocked") + "file";
    WriteText(blocker, "x");
    Installer installer;
    ASSERT_TRUE(installer.Start(path, "Retry Setup"));
    GoToDestination(installer);
    // An empty field gets no backslash: the message names no folder at all.
    ui::SetText(installer.PageItem(1017), "");
    installer.Press(kNext);
    installer.Press(kNext);
    EXPECT_EQ("Could not create directory .", installer.PressForMessage(kFinish).text);
    EXPECT_EQ(kReady, installer.PageTitle());
    installer.Press(kBack);
    installer.Press(kBack);
    std::string bad = blocker + "\\Retry";
    ui::SetText(installer.PageItem(1017), bad);
    installer.Press(kNext);
    installer.Press(kNext);
    ui::MessageBoxView box = installer.PressForMessage(kFinish);
    EXPECT_EQ("Could not create directory " + bad + "\\.", box.text);
    EXPECT_EQ(kReady, installer.PageTitle());
    EXPECT_EQ("B-F", installer.States());

    // Back, a folder of several new levels, and Finish from the Tasks page.
    installer.Press(kBack);
    installer.Press(kBack);
    EXPECT_EQ(bad, installer.PageText(1017));
    std::string good = ui::MakeFreshFolder(Work() + "chosen") + "deeper\\Retry";
    ui::SetText(installer.PageItem(1017), good);
    installer.Press(kNext);
    EXPECT_EQ("BNF", installer.States());
    ui::MessageBoxView done = installer.PressForMessage(kFinish);
    EXPECT_EQ("Installation of Retry has been successfully completed.", done.text);
    EXPECT_TRUE(installer.Ends());
    EXPECT_EQ("read me\r\n", ReadText(good + "\\readme.txt"));
    EXPECT_EQ(project.license, ReadText(good + "\\license.txt"));
    EXPECT_FALSE(Exists(blocker + "\\Retry"));
}

// The runtime without a package, as a damaged download would be: a clear message, no
// wizard, and the program ends.
TEST_F(InstallerTest, InstallerWithoutPackageSaysItIsDamaged) {
    std::string path = ui::CopyProgram(ui::OwnFolder() + "TarnwickRuntime.exe",
                                       ui::MakeFreshFolder(Work() + "damaged"), "BrokenSetup.exe");
    SetWindowsVersionFor("BrokenSetup.exe", "winxp");
    Installer installer;
    ASSERT_TRUE(installer.Process().Start(path));
    ui::MessageBoxView box = {};
    ASSERT_TRUE(ui::WaitForMessageBox(installer.Process().Id(), box));
    EXPECT_EQ("This installer is damaged: its package cannot be read. Please obtain a new "
              "copy of the installer.", box.text);
    EXPECT_EQ("BrokenSetup", box.title);
    EXPECT_EQ(1u, ui::TopWindows(installer.Process().Id()).size());
    EXPECT_TRUE(ui::AnswerMessageBox(box.window, IDOK));
    EXPECT_TRUE(installer.Ends());
}

// The folder tree the native command built (tests/cli/check_command.py), through every
// page: each file at its place with its bytes, times and attributes, the empty folder
// made; the uninstaller takes the tree away but for a file the user added and its folders.
TEST(CommandTreeTest, TreeBuiltByTheCommandInstallsAtItsPlacesAndIsRemoved) {
    char folder[MAX_PATH] = "";
    if (!::GetEnvironmentVariableA("TARNWICK_COMMAND_INSTALLERS", folder, MAX_PATH))
        GTEST_SKIP() << "TARNWICK_COMMAND_INSTALLERS names no folder";
    std::string path = ui::MakeFreshFolder(Work() + "command-tree") + "TreeSetup.exe";
    ASSERT_TRUE(::CopyFileA((std::string(folder) + "\\TreeSetup.exe").c_str(), path.c_str(), FALSE));
    std::string target = ui::MakeFreshFolder(Work() + "tree target");
    Installer installer;
    ASSERT_TRUE(installer.Start(path, "Tree Setup"));
    installer.Press(kNext);
    EXPECT_EQ(kDestination, installer.PageTitle());
    ui::SetText(installer.PageItem(1017), target);
    installer.Press(kNext);
    installer.Press(kNext);
    EXPECT_EQ(kReady, installer.PageTitle());
    ui::MessageBoxView done = installer.PressForMessage(kFinish);
    EXPECT_EQ("Installation of Tree has been successfully completed.", done.text);
    EXPECT_TRUE(installer.Ends());
    // Built with SOURCE_DATE_EPOCH: the creation time recorded is the write time.
    tree::ExpectInstalled(std::string(folder) + "\\..\\tree\\App\\", target, false);

    std::string mine = "App\\data\\deep\\mine.txt";
    ASSERT_TRUE(WriteText(target + mine, "mine"));
    ASSERT_EQ(0, tree::Run(target + "Uninstall.exe", "/S"));
    tree::ExpectRemovedBut(target, mine);
}

// Presses Browse on the Destination page; the folder dialog that opens, or 0.
HWND OpenFolderDialog(Installer& installer) {
    ui::Click(installer.PageItem(1021));
    HWND folders = 0;
    ui::WaitUntil([&] {
        for (HWND w : ui::TopWindows(installer.Process().Id()))
            if (w != installer.Wizard()) folders = w;
        return folders != 0;
    });
    return folders;
}

TEST_F(InstallerTest, BrowseCancelledEmptiesTheFolderField) {
    Product project;
    project.name = "Browse";
    project.withFiles = false;
    Installer installer;
    ASSERT_TRUE(installer.Start(BuildInstaller(project, "BrowseSetup.exe"), "Browse Setup"));
    GoToDestination(installer);
    EXPECT_EQ(SpecialFolder(CSIDL_PROGRAM_FILES) + "\\Browse", installer.PageText(1017));
    HWND folders = OpenFolderDialog(installer);
    ASSERT_TRUE(folders);
    EXPECT_TRUE(ui::IsVisible(folders));
    EXPECT_EQ(installer.Wizard(), ::GetWindow(folders, GW_OWNER));
    ui::PostCommand(folders, IDCANCEL);
    EXPECT_TRUE(ui::WaitForWindowGone(folders));
    EXPECT_TRUE(ui::WaitUntil([&] { return installer.PageText(1017).empty(); }));
    installer.Press(IDCANCEL);
    EXPECT_TRUE(installer.Ends());
}

// A file the installer cannot write: the completion message says so instead of
// claiming success, and the rest is installed.
TEST_F(InstallerTest, CompletionMessageNamesWhatFailed) {
    Product project;
    project.name = "Held";
    std::string path = BuildInstaller(project, "HeldSetup.exe");
    std::string target = ui::MakeFreshFolder(Work() + "held");
    WriteText(target + "readme.txt", "old");
    HANDLE held = ::CreateFileA((target + "readme.txt").c_str(), GENERIC_READ, 0, 0,
                                OPEN_EXISTING, 0, 0);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    Installer installer;
    ASSERT_TRUE(installer.Start(path, "Held Setup"));
    GoToDestination(installer);
    ui::SetText(installer.PageItem(1017), target);
    installer.Press(kNext);
    installer.Press(kNext);
    ui::MessageBoxView done = installer.PressForMessage(kFinish);
    ::CloseHandle(held);
    const std::string lead = "Installation of Held did not complete. These could not be "
                             "installed:\r\n\r\nreadme.txt: ";
    EXPECT_EQ(lead, done.text.substr(0, lead.size())) << done.text;
    EXPECT_EQ(std::string::npos, done.text.find("tool.dll")) << done.text;
    EXPECT_TRUE(installer.Ends());
    EXPECT_EQ("old", ReadText(target + "readme.txt"));
    EXPECT_EQ(project.license, ReadText(target + "license.txt"));
    EXPECT_TRUE(Exists(target + "tool.dll"));
}

TEST_F(InstallerTest, CancelOnAnyPageLeavesNothingBehind) {
    const char* const pages[] = {"Welcome", kLicense, kInfo, kDestination, kTasks, kReady};
    for (int stop = 0; stop < 6; ++stop) {
        SCOPED_TRACE(pages[stop]);
        Product project;
        project.name = "Cancel" + std::to_string(stop);
        std::string exeName = project.name + "Setup.exe";
        std::string path = BuildInstaller(project, exeName);
        Installer installer;
        ASSERT_TRUE(installer.Start(path, project.name + " Setup"));
        for (int i = 0; i < stop; ++i) {
            if (installer.PageTitle() == kLicense) {
                ASSERT_TRUE(ui::ClickAndWait(installer.PageItem(1011)));
            }
            installer.Press(kNext);
        }
        if (stop > 0) {
            EXPECT_EQ(pages[stop], installer.PageTitle());
        }
        installer.Press(IDCANCEL);
        EXPECT_TRUE(installer.Ends());
        EXPECT_FALSE(Exists("c:\\Program Files\\" + project.name));
        EXPECT_FALSE(Exists(SpecialFolder(CSIDL_DESKTOPDIRECTORY) + "\\" + project.name + ".lnk"));
        EXPECT_FALSE(Exists(SpecialFolder(CSIDL_PROGRAMS) + "\\" + project.name));
    }
}

struct LinkCase {
    const char* exeName;
    const char* caption;
    const char* url;
    bool visible;
    const char* shown;
};

TEST_F(InstallerTest, WebLinkShowsTheProjectsSiteAndOpensIt) {
    RegisterRecordingBrowser();
    const LinkCase cases[] = {
        {"NoLink.exe", "", "", false, ""},
        {"AddressOnly.exe", "", "http://example.test/only", true, "http://example.test/only"},
        {"CaptionAndAddress.exe", "Our site", "http://example.test/site", true, "Our site"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.exeName);
        Product project;
        project.caption = c.caption;
        project.url = c.url;
        project.withFiles = false;
        Installer installer;
        ASSERT_TRUE(installer.Start(BuildInstaller(project, c.exeName), "Demo Setup"));
        HWND link = installer.PageItem(1005);
        EXPECT_EQ(c.visible, ui::IsVisible(link));
        if (c.visible) {
            EXPECT_EQ(c.shown, ui::Text(link));
            // The shell has no "new" verb for http here, so the click reaches the HTML
            // class's open command, with the address.
            ClearRecordedLaunches();
            ui::ClickAt(link);
            EXPECT_EQ(Utf8(RecorderCommand("html")) + "  \"" + c.url + "\"\r\n",
                      Utf8(WaitForRecordedLaunch()));
        }
        installer.Press(IDCANCEL);
        EXPECT_TRUE(installer.Ends());
    }
}

bool IsWow64() {
    BOOL wow64 = FALSE;
    return ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64;
}

std::string Lower(std::string text) {
    for (char& c : text) c = (char)tolower((unsigned char)c);
    return text;
}

// A product whose main program and COM server are both 32-bit or both 64-bit, installed
// on 64-bit Windows 10 with every shortcut: the folder proposed, the folders the shortcuts
// land in, and which Regsvr32 registered the server.
TEST_F(InstallerTest, OnWindows64ProgramsGoWhereTheirKindBelongs) {
    if (!IsWow64()) GTEST_SKIP() << "needs a 64-bit Windows";
    char programW6432[MAX_PATH] = "";
    ASSERT_TRUE(::GetEnvironmentVariableA("ProgramW6432", programW6432, MAX_PATH));
    const struct {
        const char* name;
        const char* program;
        const char* server;
        std::string folder;
        const char* registeredBy;
    } cases[] = {
        {"Demo32", "ShippedProgram.exe", "ComServer.dll",
         SpecialFolder(CSIDL_PROGRAM_FILES) + "\\Demo32", "\\syswow64\\regsvr32.exe"},
        {"Demo64", "ShippedProgram64.exe", "ComServer64.dll",
         std::string(programW6432) + "\\Demo64", "\\system32\\regsvr32.exe"},
    };
    EXPECT_NE(Lower(cases[0].folder), Lower(cases[1].folder));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input = ui::MakeFreshFolder(Work() + c.name);
        ui::CopyProgram(ui::OwnFolder() + c.program, input, std::string(c.name) + ".exe");
        ui::CopyProgram(ui::OwnFolder() + c.server, input, "tool.dll");
        PackageBuilder builder;
        builder.SetProjectName(c.name);
        builder.AddFile((input + c.name + ".exe").c_str());
        builder.AddFile((input + "tool.dll").c_str());
        builder.SetTargetOsMask(0x2000);
        std::string exeName = std::string(c.name) + "Setup.exe";
        std::string output = input + "out\\" + exeName;
        builder.SetOutputPath(output.c_str());
        ASSERT_TRUE(builder.Build().Succeeded());
        SetWindowsVersionFor(exeName, "win10");

        Installer installer;
        ASSERT_TRUE(installer.Start(output, std::string(c.name) + " Setup"));
        installer.Press(kNext);
        ASSERT_EQ(kDestination, installer.PageTitle());
        EXPECT_EQ(c.folder, installer.PageText(1017));
        installer.Press(kNext);
        ASSERT_TRUE(ui::ClickAndWait(installer.PageItem(1023)));
        ASSERT_TRUE(ui::ClickAndWait(installer.PageItem(1024)));
        installer.Press(kNext);
        ui::MessageBoxView done = installer.PressForMessage(kFinish);
        EXPECT_EQ("Installation of " + std::string(c.name) + " has been successfully completed.",
                  done.text);
        EXPECT_TRUE(installer.Ends());

        std::string target = c.folder + "\\";
        EXPECT_TRUE(Exists(target + c.name + ".exe"));
        // Elevated on Vista and later: the all-users folders, not the user's own.
        std::string link = std::string("\\") + c.name + ".lnk";
        EXPECT_TRUE(Exists(SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + link));
        EXPECT_TRUE(Exists(SpecialFolder(CSIDL_COMMON_PROGRAMS) + "\\" + c.name + link));
        EXPECT_TRUE(Exists(SpecialFolder(CSIDL_COMMON_STARTUP) + link));
        EXPECT_FALSE(Exists(SpecialFolder(CSIDL_DESKTOPDIRECTORY) + link));
        EXPECT_FALSE(Exists(SpecialFolder(CSIDL_PROGRAMS) + "\\" + c.name));
        EXPECT_FALSE(Exists(SpecialFolder(CSIDL_STARTUP) + link));
        std::string registered = "register " + target + "tool.dll ";
        EXPECT_TRUE(ui::WaitUntil([&] { return !ComServerLine(registered).empty(); }))
            << ComServerLog();
        std::string registrar = Lower(ComServerLine(registered));
        EXPECT_NE(std::string::npos, registrar.find(c.registeredBy)) << registrar;
    }
}

// Which copy of a DLL Wine loads for one program: "native,builtin" makes it look for the
// DLL where Windows would (the program's folder first) before taking its own.
void PreferNativeDllFor(const std::string& exeName, const char* dll) {
    std::string key = "Software\\Wine\\AppDefaults\\" + exeName + "\\DllOverrides";
    HKEY handle;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, 0, 0, KEY_SET_VALUE, 0, &handle,
                          0) != ERROR_SUCCESS)
        return;
    const char value[] = "native,builtin";
    ::RegSetValueExA(handle, dll, 0, REG_SZ, (const BYTE*)value, sizeof value);
    ::RegCloseKey(handle);
}

// An installer started from a downloads folder full of DLLs named like system DLLs, worked
// from start to Finish with the folder dialog and the web link: none of them is loaded.
// The names are those the installer, its folder dialog and its web link load (seen under
// Wine) that Windows does not protect as known DLLs.
TEST_F(InstallerTest, PlantedDllsBesideTheInstallerAreNotLoaded) {
    const char* const planted[] = {"comctl32", "uxtheme", "msimg32"};
    RegisterRecordingBrowser();
    Product project;
    project.name = "Planted";
    std::string path = BuildInstaller(project, "PlantedSetup.exe");
    std::string downloads = path.substr(0, path.rfind('\\') + 1);
    for (const char* name : planted) {
        ASSERT_TRUE(::CopyFileA((ui::OwnFolder() + "PlantedLibrary.dll").c_str(),
                                (downloads + name + ".dll").c_str(), FALSE));
        PreferNativeDllFor("PlantedSetup.exe", name);
    }

    // The walk from start to Finish; a planted DLL that was loaded may keep it from
    // getting far, and the markers are looked at in any case.
    Installer installer;
    [&] {
        ASSERT_TRUE(installer.Start(path, "Planted Setup"));
        ClearRecordedLaunches();
        ui::ClickAt(installer.PageItem(1005));
        EXPECT_NE("", Utf8(WaitForRecordedLaunch()));
        GoToDestination(installer);
        HWND folders = OpenFolderDialog(installer);
        ASSERT_TRUE(folders);
        ui::PostCommand(folders, IDCANCEL);
        EXPECT_TRUE(ui::WaitForWindowGone(folders));
        std::string target = ui::MakeFreshFolder(Work() + "planted target");
        ui::SetText(installer.PageItem(1017), target);
        installer.Press(kNext);
        installer.Press(kNext);
        ui::MessageBoxView done = installer.PressForMessage(kFinish);
        EXPECT_EQ("Installation of Planted has been successfully completed.", done.text);
        EXPECT_TRUE(installer.Ends());
        EXPECT_EQ(project.license, ReadText(target + "license.txt"));
    }();
    installer.Process().Kill();
    for (const char* name : planted)
        EXPECT_FALSE(Exists(downloads + name + ".dll.loaded")) << name << ".dll was loaded";
}

// Saves what the screen shows of the window as a 24-bit BMP.
bool SaveWindowPicture(HWND window, const std::string& path) {
    RECT rect;
    ::GetWindowRect(window, &rect);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = ::GetDC(0);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = 0;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, 0, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    ::GdiFlush();
    DWORD rowBytes = ((width * 3 + 3) / 4) * 4, imageBytes = rowBytes * height;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
    file.bfSize = file.bfOffBits + imageBytes;
    std::string bytes((const char*)&file, sizeof(file));
    bytes.append((const char*)&info.bmiHeader, sizeof(info.bmiHeader));
    bytes.append((const char*)bits, imageBytes);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(0, screen);
    return ui::WriteFileBytes(path, bytes);
}

// Not a test: scripts/screenshots runs it on a virtual desktop to picture every page of
// the demo installer for the README (TARNWICK_SHOTS names the folder for the pictures).
TEST_F(InstallerTest, DISABLED_PictureEveryPageOfTheDemoInstaller) {
    char folder[MAX_PATH] = "";
    ASSERT_TRUE(::GetEnvironmentVariableA("TARNWICK_SHOTS", folder, MAX_PATH));
    // The demo project of `make run` (scripts/run-builder), from the build's demo folder.
    std::string demo = ui::OwnFolder() + "..\\demo\\";
    PackageBuilder builder;
    builder.SetProjectName("Demo");
    builder.AddFile((demo + "Demo.exe").c_str());
    builder.AddFile((demo + "DemoTool.dll").c_str());
    builder.AddFile((demo + "readme.txt").c_str());
    builder.SetWebCaption("Demo web site");
    builder.SetWebUrl("http://www.example.com/demo/");
    builder.LoadLicenseText((demo + "license.txt").c_str());
    builder.LoadInfoText((demo + "info.txt").c_str());
    builder.SetTargetOsMask(0x7F80);  // XP to 11, as in `make run`
    std::string path = ui::MakeFreshFolder(Work() + "demo") + "DemoSetup.exe";
    builder.SetOutputPath(path.c_str());
    ASSERT_TRUE(builder.Build().Succeeded());
    SetWindowsVersionFor("DemoSetup.exe", "winxp");
    Installer installer;
    ASSERT_TRUE(installer.Start(path, "Demo Setup"));
    const char* const names[] = {"1-welcome", "2-license", "3-information", "4-destination",
                                 "5-tasks", "6-ready"};
    for (int page = 0; page < 6; ++page) {
        if (page == 1) {
            ASSERT_TRUE(ui::ClickAndWait(installer.PageItem(1011)));
        }
        ::Sleep(500);
        EXPECT_TRUE(SaveWindowPicture(installer.Wizard(),
                                      std::string(folder) + "\\" + names[page] + ".bmp"));
        if (page < 5) installer.Press(kNext);
    }
    installer.Press(IDCANCEL);
    EXPECT_TRUE(installer.Ends());
}

// From the Destination page: the folder typed in, on to the Ready page, Finish; the
// message that Finish brings up.
std::string FinishInto(Installer& installer, const std::string& folder) {
    ui::SetText(installer.PageItem(1017), folder);
    installer.Press(kNext);
    installer.Press(kNext);
    return installer.PressForMessage(kFinish).text;
}

// An installer whose package is written here entry by entry, names as given: the package
// of an older or another builder, which the installer must judge by itself.
struct HandEntry {
    std::string name;
    std::string content;
};

std::string HandMadeInstaller(const std::string& exeName, const std::string& product,
                              const std::vector<HandEntry>& files) {
    std::string folder = ui::MakeFreshFolder(Work() + "hand-" + exeName.substr(0, exeName.size() - 4));
    std::string path = ui::CopyProgram(ui::OwnFolder() + "TarnwickRuntime.exe", folder, exeName);
    PackageConfig config;
    config.ProductName = product.c_str();
    config.LicenseText = "License terms";
    config.InfoText = "Read this first.";
    config.TargetOsMask = 0x80;
    config.FileCount = (unsigned)files.size();
    // minizip's own writer, so that the names are the bytes given, as an older builder
    // wrote them in its code page.
    std::vector<TestEntry> entries;
    for (const HandEntry& file : files) entries.push_back(TestEntry(file.name, file.content));
    Bytes package = WriteArchive(config, entries);
    HANDLE update = ::BeginUpdateResourceA(path.c_str(), FALSE);
    EXPECT_TRUE(update != 0);
    ::UpdateResourceA(update, PACKAGE_RESOURCE_TYPE, MAKEINTRESOURCEA(PACKAGE_RESOURCE_ID),
                      PACKAGE_RESOURCE_LANGUAGE, &package[0], (DWORD)package.size());
    EXPECT_TRUE(::EndUpdateResourceA(update, FALSE));
    SetWindowsVersionFor(exeName, "winxp");
    return path;
}

// A package that breaks the rule for names says it is damaged before any page, and so
// writes nothing: a device name, two names of one file, a product name that would put the
// Start menu's folder elsewhere, a path that climbs out of the destination.
TEST_F(InstallerTest, PackageWithNamesWindowsCannotKeepApartIsDamaged) {
    struct Case {
        const char* exeName;
        const char* product;
        std::vector<HandEntry> files;
    };
    const std::string escaped = SpecialFolder(CSIDL_PROGRAMS) + "\\..\\..\\Escaped";
    const Case cases[] = {
        {"DeviceSetup.exe", "Device", {{"readme.txt", "read me"}, {"nul.txt", "lost"}}},
        {"TwiceSetup.exe", "Twice", {{"Case.txt", "first"}, {"case.TXT", "second"}}},
        {"EscapeSetup.exe", "..\\..\\Escaped", {{"Escaped.exe", "MZ"}}},
        {"ClimbSetup.exe", "Climb", {{"readme.txt", "read me"}, {"a/../../Climbed.txt", "out"}}},
        {"SlashSetup.exe", "Slash", {{"a\\..\\..\\Slashed.txt", "out"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exeName);
        Installer installer;
        ASSERT_TRUE(installer.Process().Start(HandMadeInstaller(c.exeName, c.product, c.files)));
        ui::MessageBoxView box = {};
        ASSERT_TRUE(ui::WaitForMessageBox(installer.Process().Id(), box));
        EXPECT_EQ("This installer is damaged: its package cannot be read. Please obtain a new "
                  "copy of the installer.", box.text);
        EXPECT_EQ(1u, ui::TopWindows(installer.Process().Id()).size());
        EXPECT_TRUE(ui::AnswerMessageBox(box.window, IDOK));
        EXPECT_TRUE(installer.Ends());
        EXPECT_FALSE(Exists(std::string("c:\\Program Files\\") + c.product));
    }
    EXPECT_FALSE(Exists(escaped));
    EXPECT_FALSE(Exists("c:\\Climbed.txt"));
    EXPECT_FALSE(Exists("c:\\Slashed.txt"));
}

// Names written in code page 932, whose second bytes may be 0x5C: 表示.txt and ソフト.txt.
// Run in a prefix with that code page (see CMakeLists.txt).
TEST_F(InstallerTest, JapaneseNamesInstallUnderAJapaneseSystem) {
    if (::GetACP() != 932) GTEST_SKIP() << "needs code page 932";
    const std::string hyoji = "\x95\x5C\x8E\xA6.txt", software = "\x83\x5C\x83\x74\x83\x67.txt";
    std::string path = HandMadeInstaller("NihonSetup.exe", "Nihon",
                                         {{hyoji, "hyoji"}, {software, "software"}});
    std::string target = ui::MakeFreshFolder(Work() + "nihon") + "dest";
    Installer installer;
    ASSERT_TRUE(installer.Start(path, "Nihon Setup"));
    GoToDestination(installer);
    EXPECT_EQ("Installation of Nihon has been successfully completed.",
              FinishInto(installer, target));
    EXPECT_TRUE(installer.Ends());
    EXPECT_EQ("hyoji", ReadText(target + "\\" + hyoji));
    EXPECT_EQ("software", ReadText(target + "\\" + software));
}

// The folder must be a full path that is not a file; otherwise Finish says so and stays.
TEST_F(InstallerTest, DestinationMustBeAFullPathOfAFolder) {
    Product project;
    project.name = "Where";
    std::string path = BuildInstaller(project, "WhereSetup.exe");
    std::string file = ui::MakeFreshFolder(Work() + "where") + "taken";
    WriteText(file, "a file");
    Installer installer;
    ASSERT_TRUE(installer.Start(path, "Where Setup"));
    GoToDestination(installer);
    const std::string refusals[][2] = {
        {"relative\\Where", "Cannot install to relative\\Where\\: please give a full path that "
                            "begins with a drive letter (C:\\...) or a network share "
                            "(\\\\server\\share\\...)."},
        {"\\Where", "Cannot install to \\Where\\: please give a full path that begins with a "
                    "drive letter (C:\\...) or a network share (\\\\server\\share\\...)."},
        {"C:Where", "Cannot install to C:Where\\: please give a full path that begins with a "
                    "drive letter (C:\\...) or a network share (\\\\server\\share\\...)."},
        {file, "Cannot install to " + file + "\\: a file of that name is in the way."},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal[0]);
        EXPECT_EQ(refusal[1], FinishInto(installer, refusal[0]));
        EXPECT_EQ(kReady, installer.PageTitle());
        installer.Press(kBack);
        installer.Press(kBack);
    }
    EXPECT_EQ("a file", ReadText(file));
    std::string good = ui::MakeFreshFolder(Work() + "where-good") + "Where";
    EXPECT_EQ("Installation of Where has been successfully completed.",
              FinishInto(installer, good));
    EXPECT_TRUE(installer.Ends());
    EXPECT_EQ("read me\r\n", ReadText(good + "\\readme.txt"));
    // Neither beside the test nor beside the installer, the current folders it may have.
    EXPECT_FALSE(Exists(ui::OwnFolder() + "relative"));
    EXPECT_FALSE(Exists(path.substr(0, path.rfind('\\') + 1) + "relative"));
}

// A drive too small for the files: Finish names both figures and writes nothing. The
// drive is a small tmpfs (see tests/e2e/with-small-drive), reached through Wine's Z:.
TEST_F(InstallerTest, NotEnoughFreeSpaceNamesBothFigures) {
    char drive[MAX_PATH] = "";
    if (!::GetEnvironmentVariableA("TARNWICK_SMALL_DRIVE", drive, MAX_PATH))
        GTEST_SKIP() << "no small drive mounted";
    ULARGE_INTEGER free;
    ASSERT_TRUE(::GetDiskFreeSpaceExA((std::string(drive) + "\\").c_str(), &free, 0, 0));
    const std::string big(2 * 1024 * 1024, 'b');
    std::string path = HandMadeInstaller("SmallSetup.exe", "Small",
                                         {{"readme.txt", "read me"}, {"big.dat", big}});
    std::string target = std::string(drive) + "\\Small";
    Installer installer;
    ASSERT_TRUE(installer.Start(path, "Small Setup"));
    GoToDestination(installer);
    // The license and information texts count too: 13 and 16 bytes.
    unsigned long long needed = big.size() + 7 + 13 + 16;
    auto figure = [](unsigned long long n) {
        std::string digits = std::to_string(n), text;
        for (size_t i = 0; i < digits.size(); ++i) {
            text += digits[i];
            if (i + 1 < digits.size() && (digits.size() - i - 1) % 3 == 0) text += ',';
        }
        return text;
    };
    EXPECT_EQ("There is not enough free space to install to " + target + "\\: the files need " +
                  figure(needed) + " bytes, the drive has " + figure(free.QuadPart) +
                  " bytes free.",
              FinishInto(installer, target));
    EXPECT_EQ(kReady, installer.PageTitle());
    EXPECT_FALSE(Exists(target));
    installer.Press(IDCANCEL);
    EXPECT_TRUE(installer.Ends());
}

// --- A project beyond every ANSI code page -------------------------------------------------
// The prefix runs in a Western code page (1252), which holds none of the names below but
// "Grüße": every one must still arrive under its own name. tests/cli/check_command.py
// builds the same project with the command-line builder from the same files.

// The files, UTF-8 names; each holds "content of " and its name.
const char* const kUnicodeFiles[] = {
    "Gr\xC3\xBC\xC3\x9F" "e.txt",                                        // Grüße.txt
    "\xE8\xAA\xAC\xE6\x98\x8E.txt",                                      // 説明.txt
    "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.dll",  // Ελληνικά.dll
    "emoji \xF0\x9F\x8E\x89.txt",                                        // emoji 🎉.txt
    "readme.txt",
    "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC.exe",               // the main program
};
const char kUnicodeProduct[] = "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC";  // Grüße 日本
// Greek, as UTF-8 without a mark; Japanese, as UTF-16 with a mark.
const char kGreekLicense[] = "\xCE\x86\xCE\xB4\xCE\xB5\xCE\xB9\xCE\xB1 \xCF\x87\xCF\x81\xCE\xAE"
                             "\xCF\x83\xCE\xB7\xCF\x82\r\n\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD"
                             "\xCE\xB9\xCE\xBA\xCE\xAC";                 // Άδεια χρήσης / Ελληνικά
const char kJapaneseInfo[] = "\xE3\x81\x8A\xE8\xAA\xAD\xE3\x81\xBF\xE3\x81\x8F\xE3\x81\xA0\xE3"
                             "\x81\x95\xE3\x81\x84\r\n\xE8\xAA\xAC\xE6\x98\x8E";  // お読みください / 説明
const char kUnicodeDestination[] = "C:\\Program Files\\\xC3\x9Cn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9 "
                                   "\xE7\x9B\xAE\xE5\xBD\x95";            // Ünïcødé 目录

std::string UnicodeContent(const std::string& name) { return "content of " + name; }

// Files under any name, through the wide calls (the driver's own take ANSI paths).
bool WriteWide(const std::string& path, const std::string& bytes) {
    HANDLE file = ::CreateFileW(ui::Widen(path).c_str(), GENERIC_WRITE, 0, 0, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool whole = ::WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, 0)
              && written == bytes.size();
    ::CloseHandle(file);
    return whole;
}

std::string ReadWide(const std::string& path) {
    HANDLE file = ::CreateFileW(ui::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, 0,
                                OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes(::GetFileSize(file, 0), '\0');
    DWORD read = 0;
    if (!bytes.empty()) ::ReadFile(file, &bytes[0], (DWORD)bytes.size(), &read, 0);
    ::CloseHandle(file);
    return bytes;
}

bool GetWideInfo(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    return ::GetFileAttributesExW(ui::Widen(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

// The names in the folder as the file system lists them.
std::vector<std::string> ListWide(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(ui::Widen(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = ui::Narrow(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::string WideSpecialFolder(int csidl) {
    WCHAR path[MAX_PATH] = L"";
    ::SHGetSpecialFolderPathW(0, path, csidl, FALSE);
    return ui::Narrow(path);
}

// The inputs, with attributes and times of their own: Grüße.txt read-only, 説明.txt hidden,
// each with another modification time.
std::string MakeUnicodeInputs() {
    std::string folder = ui::MakeFreshFolder(Work() + "unicode-input");
    for (size_t i = 0; i < sizeof kUnicodeFiles / sizeof kUnicodeFiles[0]; ++i) {
        std::string path = folder + kUnicodeFiles[i];
        if (i == 5) {
            std::string program;
            EXPECT_TRUE(ui::ReadFileBytes(ui::OwnFolder() + "ShippedProgram.exe", program));
            EXPECT_TRUE(WriteWide(path, program));
        } else {
            EXPECT_TRUE(WriteWide(path, UnicodeContent(kUnicodeFiles[i])));
        }
        SYSTEMTIME time = {(WORD)(2010 + i), 3, 0, 4, 5, 6, 7, 0};
        FILETIME stamp;
        ::SystemTimeToFileTime(&time, &stamp);
        HANDLE handle = ::CreateFileW(ui::Widen(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, 0,
                                      OPEN_EXISTING, 0, 0);
        ::SetFileTime(handle, &stamp, &stamp, &stamp);
        ::CloseHandle(handle);
    }
    ::SetFileAttributesW(ui::Widen(folder + kUnicodeFiles[0]).c_str(),
                         FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    ::SetFileAttributesW(ui::Widen(folder + kUnicodeFiles[1]).c_str(),
                         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_TRUE(WriteWide(folder + "greek.txt", kGreekLicense));
    std::wstring japanese = ui::Widen(kJapaneseInfo);
    EXPECT_TRUE(WriteWide(folder + "japanese.txt",
                          "\xFF\xFE" + std::string((const char*)japanese.data(), japanese.size() * 2)));
    return folder;
}

// Runs the wizard into the Unicode folder and checks what the user sees and what lands on
// disk. `inputs`, when given, holds the inputs whose attributes and times must arrive.
void InstallUnicodeProject(const std::string& installerPath, const std::string& inputs) {
    std::string exeName = installerPath.substr(installerPath.find_last_of('\\') + 1);
    SetWindowsVersionFor(exeName, "winxp");
    const std::string product = kUnicodeProduct;
    Installer installer;
    ASSERT_TRUE(installer.Start(installerPath, product + " Setup"));
    EXPECT_EQ("Welcome to the " + product + " Setup Wizard.", installer.PageTitle());
    installer.Press(kNext);
    EXPECT_EQ(kLicense, installer.PageTitle());
    EXPECT_EQ(kGreekLicense, installer.PageText(IDC_LICENSE_TEXT));
    ASSERT_TRUE(ui::ClickAndWait(installer.PageItem(IDC_ACCEPT)));
    installer.Press(kNext);
    EXPECT_EQ(kInfo, installer.PageTitle());
    EXPECT_EQ(kJapaneseInfo, installer.PageText(IDC_INFO_TEXT));
    installer.Press(kNext);
    EXPECT_EQ("Where should " + product + " be installed?",
              installer.PageText(IDC_DESTINATION_QUESTION));
    ui::SetText(installer.PageItem(IDC_DESTINATION_EDIT), kUnicodeDestination);
    installer.Press(kNext);
    ASSERT_TRUE(ui::ClickAndWait(installer.PageItem(IDC_TASK_START_MENU)));
    installer.Press(kNext);
    EXPECT_EQ(kReady, installer.PageTitle());
    ui::MessageBoxView done = installer.PressForMessage(kFinish);
    EXPECT_EQ("Installation of " + product + " has been successfully completed.", done.text);
    EXPECT_TRUE(installer.Ends());

    const std::string target = std::string(kUnicodeDestination) + "\\";
    std::vector<std::string> expected(kUnicodeFiles, kUnicodeFiles + 6);
    expected.push_back("Uninstall.exe");
    expected.push_back("info.txt");
    expected.push_back("license.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, ListWide(kUnicodeDestination));
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(UnicodeContent(kUnicodeFiles[i]), ReadWide(target + kUnicodeFiles[i]))
            << kUnicodeFiles[i];
    // A new package's texts: UTF-8 after a byte-order mark, whatever their files were.
    EXPECT_EQ(std::string("\xEF\xBB\xBF") + kGreekLicense, ReadWide(target + "license.txt"));
    EXPECT_EQ(std::string("\xEF\xBB\xBF") + kJapaneseInfo, ReadWide(target + "info.txt"));
    for (size_t i = 0; !inputs.empty() && i < 6; ++i) {
        WIN32_FILE_ATTRIBUTE_DATA input, installed;
        ASSERT_TRUE(GetWideInfo(inputs + kUnicodeFiles[i], input)) << kUnicodeFiles[i];
        ASSERT_TRUE(GetWideInfo(target + kUnicodeFiles[i], installed)) << kUnicodeFiles[i];
        EXPECT_EQ(input.dwFileAttributes, installed.dwFileAttributes) << kUnicodeFiles[i];
        EXPECT_EQ(0, ::CompareFileTime(&input.ftLastWriteTime, &installed.ftLastWriteTime))
            << kUnicodeFiles[i];
    }
    // Add/Remove Programs lists it by its name.
    std::wstring key = ui::Widen("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product);
    WCHAR shown[MAX_PATH] = L"";
    DWORD size = sizeof shown;
    bool listed = false;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        size = sizeof shown;
        listed = listed || ::RegGetValueW(root, key.c_str(), L"DisplayName", RRF_RT_REG_SZ, 0,
                                          shown, &size) == ERROR_SUCCESS;
    }
    EXPECT_TRUE(listed);
    EXPECT_EQ(product, ui::Narrow(shown));
    // The shortcuts carry the product's name: its main program on the desktop, and its
    // folder in the Start menu.
    const std::string link = "\\" + product + ".lnk";
    WIN32_FILE_ATTRIBUTE_DATA data;
    EXPECT_TRUE(GetWideInfo(WideSpecialFolder(CSIDL_DESKTOPDIRECTORY) + link, data));
    EXPECT_TRUE(GetWideInfo(WideSpecialFolder(CSIDL_PROGRAMS) + "\\" + product + link, data));
}

// Built by the real Tarnwick.exe: the project typed into its dialog, the files added
// through its file dialog.
TEST_F(InstallerTest, UnicodeProjectBuiltByTheBuilderInstallsUnderItsNames) {
    ASSERT_EQ(1252u, ::GetACP()) << "the test needs a Western code page";
    std::string inputs = MakeUnicodeInputs();
    std::string folder = ui::MakeFreshFolder(Work() + "unicode-builder");
    std::string builderExe = ui::CopyProgram(ui::OwnFolder() + "Tarnwick.exe", folder,
                                             "Tarnwick.exe");
    const std::string output = folder + "out\\UnicodeSetup.exe";
    {
        ui::Process builder;
        ASSERT_TRUE(builder.Start(builderExe));
        HWND dialog = ui::WaitForTopWindow(builder.Id(), "Create Setup");
        ASSERT_TRUE(dialog);
        ui::SetText(ui::Item(dialog, IDC_PROJECT), kUnicodeProduct);
        ui::Click(ui::Item(dialog, IDC_ADD_FILES));
        HWND files = ui::WaitForFileDialog(builder.Id(), "Open");
        ASSERT_TRUE(files) << "no Add dialog";
        ASSERT_TRUE(ui::ChangeFolder(files, inputs));
        std::string typed;
        for (const char* name : kUnicodeFiles) typed += (typed.empty() ? "\"" : " \"") + std::string(name) + "\"";
        ASSERT_TRUE(ui::AnswerFileDialog(files, typed));
        ASSERT_TRUE(ui::Sync(dialog));
        std::vector<std::string> listed = ui::ListItems(ui::Item(dialog, IDC_FILE_LIST));
        ASSERT_EQ(6u, listed.size());
        EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(),
                                          inputs + "emoji \xF0\x9F\x8E\x89.txt"));
        ui::SetText(ui::Item(dialog, IDC_LICENSE), inputs + "greek.txt");
        ui::SetText(ui::Item(dialog, IDC_INFO), inputs + "japanese.txt");
        ui::SetText(ui::Item(dialog, IDC_OUTPUT), output);
        ASSERT_TRUE(ui::ClickAndWait(ui::Item(dialog, IDC_VERSION_XP)));
        CreateAndClose(builder, dialog, output, 6);
    }
    // The store holds a name outside the code page, so it is UTF-16 with its mark, and
    // reads back as written.
    std::string store = ReadWide(folder + "CreateSetup.ini");
    ASSERT_GE(store.size(), 2u);
    EXPECT_EQ("\xFF\xFE", store.substr(0, 2));
    std::wstring section = ui::Widen(std::string("[") + kUnicodeProduct + "]");
    EXPECT_NE(std::string::npos,
              store.find(std::string((const char*)section.data(), section.size() * 2)));
    WCHAR last[100] = L"";
    ::GetPrivateProfileStringW(L"CONFIG", L"last", L"", last, 100,
                               ui::Widen(folder + "CreateSetup.ini").c_str());
    EXPECT_EQ(std::string(kUnicodeProduct), ui::Narrow(last));

    InstallUnicodeProject(output, inputs);
}

// Built by the command-line builder on Linux (tests/cli/check_command.py).
TEST_F(InstallerTest, UnicodeProjectBuiltByTheCommandInstallsUnderItsNames) {
    char folder[MAX_PATH] = "";
    if (!::GetEnvironmentVariableA("TARNWICK_COMMAND_INSTALLERS", folder, MAX_PATH))
        GTEST_SKIP() << "TARNWICK_COMMAND_INSTALLERS names no folder";
    ASSERT_EQ(1252u, ::GetACP()) << "the test needs a Western code page";
    std::string path = ui::MakeFreshFolder(Work() + "unicode-command") + "UnicodeSetup.exe";
    ASSERT_TRUE(::CopyFileA((std::string(folder) + "\\UnicodeSetup.exe").c_str(), path.c_str(),
                            FALSE));
    InstallUnicodeProject(path, "");
}

}  // namespace
