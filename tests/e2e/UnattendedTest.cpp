// Installers run from a script and programs removed by their uninstaller, end to end
// under Wine: every option, every exit code produced for real, no window in a silent run,
// and nothing of the product left after its removal but what the user added.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "InstallerFixture.h"

namespace {

using namespace e2e;

// A run that shows message boxes, answered one by one; returns what they said.
class BoxedRun {
public:
    // An ASSERT_ cannot be used in a constructor, so a failed start is only recorded here and the
    // test goes on to its next check.
    BoxedRun(const std::string& exe, const std::string& arguments = "") {
        EXPECT_TRUE(m_process.Start(exe, "", arguments)) << exe;
    }
    ui::MessageBoxView Answer(int button) {
        // Zeroed, so that window stays null when no box comes up in time. The button is then not
        // pressed, and the caller gets an empty view whose text fails its comparison.
        ui::MessageBoxView box = {};
        EXPECT_TRUE(ui::WaitForMessageBox(m_process.Id(), box)) << "no message";
        if (box.window) {
            EXPECT_TRUE(ui::AnswerMessageBox(box.window, button));
        }
        return box;
    }
    DWORD ExitCode() {
        // The preset is none of the codes the tests expect, so a program that does not end in time
        // cannot pass for one that returned 0.
        DWORD code = 0xFFFF;
        EXPECT_TRUE(m_process.WaitForExit(ui::kTimeout, &code));
        return code;
    }
    ui::Process& Process() { return m_process; }

private:
    ui::Process m_process;
};

// A value of the product's uninstall key below HKLM: text, a number as decimal text,
// "<none>" or "<no key>".
std::string UninstallValue(const std::string& product, const char* name) {
    std::string path = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
    HKEY key;
    // A key that fails to open for whatever reason, not just a missing one, reads as "<no key>".
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return "<no key>";
    char buffer[1024] = "";
    DWORD size = sizeof buffer, type = 0;
    LONG status = ::RegQueryValueExA(key, name, 0, &type, (BYTE*)buffer, &size);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS) return "<none>";
    if (type == REG_DWORD) return std::to_string(*(DWORD*)buffer);
    return type == REG_SZ ? std::string(buffer) : "<other type>";
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Copies of uninstallers the temporary folder still holds.
int TemporaryUninstallers() {
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    int count = 0;
    // Counts names such as "tw1A.tmp". The length test must come before the second compare: for a
    // name under four characters the unsigned size() - 4 would wrap round and compare would throw.
    // The whole temporary folder is counted, whichever program left the file there.
    for (const std::string& name : ui::FolderListing(std::string(temp)))
        if (name.compare(0, 2, "tw") == 0 && name.size() > 4 &&
            name.compare(name.size() - 4, 4, ".tmp") == 0)
            ++count;
    return count;
}

bool SameBytes(const std::string& a, const std::string& b) {
    std::string x, y;
    // A file that is missing, unreadable or empty counts as different, so two failed reads never
    // pass as a match.
    return ui::ReadFileBytes(a, x) && ui::ReadFileBytes(b, y) && !x.empty() && x == y;
}

// Sets the name alone; everything else about the product stays as Product sets it up.
Product Named(const char* name) {
    Product project;
    project.name = name;
    return project;
}

// Waits until the uninstaller's copy has removed it and the folder.
bool FolderGoes(const std::string& folder) {
    // The uninstaller's own exit does not mean the folder is gone, since the copy is still at work
    // then. Hence the polling; false means the folder was still there when the wait ran out.
    return ui::WaitUntil([&] { return !Exists(folder); });
}

// Holds no state. The tests keep apart by each using a product name of its own, so the uninstall
// key, shortcuts and running programs of one do not disturb another.
class UnattendedTest : public ::testing::Test {};

TEST_F(UnattendedTest, SilentInstallWithOptionsThenSilentRemoval) {
    std::string installer = BuildInstaller(Named("Quiet"), "QuietSetup.exe");
    const std::string folder = "C:\\Some Folder\\Quiet";
    const std::string target = folder + "\\";
    // This path has a blank and is quoted on the command line below. The folder after /D= has one
    // too but goes unquoted, as the last option.
    std::string log = Work() + "quiet install.log";
    ExpectSilentRun(installer, "/S /TASKS=startmenu /LOG=\"" + log + "\" /D=" + folder, 0);

    EXPECT_TRUE(SameBytes(Work() + "QuietSetup\\Quiet.exe", target + "Quiet.exe"));
    ExpectReadmeAsShipped(target);
    EXPECT_EQ("License terms\r\nSecond line", ReadText(target + "license.txt"));
    EXPECT_EQ("Read this first.", ReadText(target + "info.txt"));
    EXPECT_TRUE(Exists(target + "Uninstall.exe"));
    // Exactly the chosen shortcut: the Start menu's, not the desktop's default.
    const std::string menu = SpecialFolder(CSIDL_PROGRAMS) + "\\Quiet";
    EXPECT_TRUE(Exists(menu + "\\Quiet.lnk"));
    EXPECT_EQ(std::vector<std::string>{"Quiet.lnk"}, ui::FolderListing(menu));
    EXPECT_FALSE(Exists(SpecialFolder(CSIDL_DESKTOPDIRECTORY) + "\\Quiet.lnk"));
    EXPECT_FALSE(Exists(SpecialFolder(CSIDL_STARTUP) + "\\Quiet.lnk"));
    // The installer only starts the registration, as its log says below, so the server's line may
    // come after the installer has ended and must be waited for. The blank after "tool.dll" makes
    // the path end there.
    EXPECT_TRUE(ui::WaitUntil([&] { return !ComServerLine("register " + target + "tool.dll ").empty(); }))
        << ComServerLog();

    std::string lines = ReadText(log);
    for (const std::string& line :
         {"Installing Quiet into " + target, "Installed: " + target + "license.txt",
          "Installed: " + target + "info.txt", "Installed: " + target + "Quiet.exe",
          "Installed: " + target + "readme.txt", "Shortcut: " + menu + "\\Quiet.lnk",
          "Registration started: " + target + "tool.dll",
          "Uninstaller written: " + target + "Uninstall.exe"})
        EXPECT_TRUE(Contains(lines, line + "\r\n")) << line << "\n" << lines;
    // The line breaks on both sides ask for a line of its own; "Installed: ..." for a single file
    // would not match.
    EXPECT_TRUE(Contains(lines, "\r\nInstalled\r\n")) << lines;

    // The Add/Remove Programs entry, as Wine's registry holds it.
    EXPECT_EQ("Quiet", UninstallValue("Quiet", "DisplayName"));
    // The quotes belong to the value: the path has a blank, and without them the command could be
    // split at "C:\Some".
    EXPECT_EQ("\"" + target + "Uninstall.exe\"", UninstallValue("Quiet", "UninstallString"));
    EXPECT_EQ("\"" + target + "Uninstall.exe\" /S", UninstallValue("Quiet", "QuietUninstallString"));
    EXPECT_EQ(folder, UninstallValue("Quiet", "InstallLocation"));
    EXPECT_EQ(target + "Quiet.exe", UninstallValue("Quiet", "DisplayIcon"));
    EXPECT_EQ("1.2.3.4", UninstallValue("Quiet", "DisplayVersion"));
    EXPECT_EQ("1", UninstallValue("Quiet", "NoModify"));
    EXPECT_EQ("1", UninstallValue("Quiet", "NoRepair"));
    DWORD bytes = 0;
    for (const char* name : {"Quiet.exe", "tool.dll", "readme.txt", "license.txt", "info.txt",
                             "Uninstall.exe"}) {
        // Zeroed for each file, so one whose attributes cannot be read adds nothing to the sum,
        // instead of the size of the file before it.
        WIN32_FILE_ATTRIBUTE_DATA file = {};
        ::GetFileAttributesExA((target + name).c_str(), GetFileExInfoStandard, &file);
        bytes += file.nFileSizeLow;
    }
    // The entry is in kilobytes, rounded up: 2048 bytes give 2, 2049 give (2049 + 1023) / 1024 =
    // 3. The uninstaller counts as well, although the installer writes it itself.
    EXPECT_EQ(std::to_string((bytes + 1023) / 1024), UninstallValue("Quiet", "EstimatedSize"));

    std::string removal = Work() + "quiet removal.log";
    // The log lies outside the installed folder, so it neither keeps the folder from being removed
    // nor goes with it.
    ExpectSilentRun(target + "Uninstall.exe", "/S /LOG=\"" + removal + "\"", 0);
    EXPECT_TRUE(FolderGoes(folder)) << ::testing::PrintToString(ui::FolderListing(folder));
    EXPECT_FALSE(Exists(menu));
    EXPECT_EQ("<no key>", UninstallValue("Quiet", "DisplayName"));
    EXPECT_NE("", ComServerLine("unregister " + target + "tool.dll ")) << ComServerLog();
    // The copy of the uninstaller runs from the temporary folder and outlives the folder it
    // removes, so its own end is waited for separately.
    EXPECT_TRUE(ui::WaitUntil([] { return TemporaryUninstallers() == 0; }));
    lines = ReadText(removal);
    EXPECT_TRUE(Contains(lines, "Unregistered server: " + target + "tool.dll\r\n")) << lines;
    EXPECT_TRUE(Contains(lines, "Removed: " + target + "readme.txt\r\n")) << lines;
    EXPECT_TRUE(Contains(lines, "\r\nRemoved\r\n")) << lines;
}

TEST_F(UnattendedTest, InteractiveRemovalAsksAndKeepsWhatTheUserAdded) {
    std::string installer = BuildInstaller(Named("Kept"), "KeptSetup.exe");
    std::string folder = Work() + "kept\\Kept";
    ExpectSilentRun(installer, "/S /D=" + folder, 0);
    const std::string desktopLink = SpecialFolder(CSIDL_DESKTOPDIRECTORY) + "\\Kept.lnk";
    // No /TASKS= was given, so the default choice applies, and that includes the desktop shortcut.
    EXPECT_TRUE(Exists(desktopLink));
    const std::string uninstaller = folder + "\\Uninstall.exe";

    {
        // No: nothing is removed.
        BoxedRun run(uninstaller);
        // Answering No must end with code 1 and leave both the files and the shortcut. The block
        // closes this run before the next one starts the same uninstaller.
        ui::MessageBoxView question = run.Answer(IDNO);
        EXPECT_EQ("Do you want to remove Kept and all of its components from your computer?",
                  question.text);
        EXPECT_EQ("Uninstall", question.title);
        EXPECT_EQ((UINT)MB_ICONQUESTION, question.icon);
        EXPECT_EQ((std::vector<int>{IDYES, IDNO}), question.buttons);
        EXPECT_EQ(1u, run.ExitCode());
        EXPECT_TRUE(Exists(folder + "\\readme.txt"));
        EXPECT_TRUE(Exists(desktopLink));
    }

    // A file the installation has no record of. It must survive the removal, and it makes the
    // closing message name the folder that was kept.
    WriteText(folder + "\\notes.txt", "the user's own");
    BoxedRun run(uninstaller);
    run.Answer(IDYES);
    // The second box appears only once the removal is done; the process cannot return its code
    // until this one is answered.
    ui::MessageBoxView done = run.Answer(IDOK);
    EXPECT_EQ("Kept was successfully removed from your computer.\r\n\r\nThe folder " + folder +
                  " was kept: it holds files that were not installed with Kept.",
              done.text);
    EXPECT_EQ(0u, run.ExitCode());
    // Exit code 0 comes from the uninstaller in the folder, which cannot delete itself while it
    // runs. Its copy does that afterwards, so the file may still be there for a moment.
    EXPECT_TRUE(ui::WaitUntil([&] { return !Exists(uninstaller); }));
    // The uninstaller's copy tries to remove the folder last; while it holds the folder
    // open for that, the folder cannot be listed. It is gone once it has ended.
    EXPECT_TRUE(ui::WaitUntil([] { return TemporaryUninstallers() == 0; }));
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, ui::FolderListing(folder));
    EXPECT_FALSE(Exists(desktopLink));
    EXPECT_EQ("<no key>", UninstallValue("Kept", "DisplayName"));
}

TEST_F(UnattendedTest, ProgramRunningStopsTheRemoval) {
    std::string installer = BuildInstaller(Named("Held"), "HeldSetup.exe");
    std::string folder = Work() + "held program\\Held";
    ExpectSilentRun(installer, "/S /D=" + folder, 0);
    const std::string uninstaller = folder + "\\Uninstall.exe";
    {
        // The installed program, running.
        ui::Process program;
        // Everything in this block depends on the program running, so the test stops here if it
        // did not start.
        ASSERT_TRUE(program.Start(folder + "\\Held.exe"));
        BoxedRun run(uninstaller);
        // The question comes first even while the program runs; the refusal follows only after
        // Yes.
        run.Answer(IDYES);
        EXPECT_EQ("You must first close all of Held's programs before continuing with the "
                  "installation.", run.Answer(IDOK).text);
        EXPECT_EQ(4u, run.ExitCode());
        // The silent run meets the same obstacle and returns the same code, without a box. The
        // files and the key checked next show that neither attempt had begun to remove anything.
        ExpectSilentRun(uninstaller, "/S", 4);
        EXPECT_TRUE(Exists(folder + "\\readme.txt"));
        EXPECT_EQ(folder, UninstallValue("Held", "InstallLocation"));
    }
    // Needs the program to be gone, which is why it was declared inside the block above. The
    // refused attempts must not have spoiled the installation for this one.
    ExpectSilentRun(uninstaller, "/S", 0);
    EXPECT_TRUE(FolderGoes(folder));
}

TEST_F(UnattendedTest, ReinstallUpdatesTheRecordAndTheKey) {
    std::string installer = BuildInstaller(Named("Again"), "AgainSetup.exe");
    std::string first = Work() + "first\\Again";
    std::string second = Work() + "second\\Again";
    ExpectSilentRun(installer, "/S /D=" + first, 0);
    ExpectSilentRun(installer, "/S /TASKS=desktop,startup /D=" + second, 0);
    // Both installations share one key, named after the product, so the later one takes it over
    // and the first is no longer listed there.
    EXPECT_EQ(second, UninstallValue("Again", "InstallLocation"));
    const std::string startupLink = SpecialFolder(CSIDL_STARTUP) + "\\Again.lnk";
    EXPECT_TRUE(Exists(startupLink));

    // The later installation is removed with what it wrote; the key is its own.
    ExpectSilentRun(second + "\\Uninstall.exe", "/S", 0);
    EXPECT_TRUE(FolderGoes(second));
    EXPECT_FALSE(Exists(startupLink));
    EXPECT_EQ("<no key>", UninstallValue("Again", "DisplayName"));
    // The first stays whole, with an uninstaller of its own.
    EXPECT_TRUE(Exists(first + "\\Again.exe"));
    // The key went with the second installation, so this uninstaller has to work without it and
    // still return 0.
    ExpectSilentRun(first + "\\Uninstall.exe", "/S", 0);
    EXPECT_TRUE(FolderGoes(first));

    // Again into one folder, by a package that no longer ships the files: the record
    // keeps what the earlier installation wrote there, and the removal takes it too.
    Product fewer = Named("Again");
    fewer.withFiles = false;
    std::string smaller = BuildInstaller(fewer, "AgainSmallerSetup.exe");
    ExpectSilentRun(installer, "/S /TASKS= /D=" + first, 0);
    ExpectSilentRun(smaller, "/S /TASKS= /D=" + first, 0);
    ExpectSilentRun(first + "\\Uninstall.exe", "/S", 0);
    // Were the record rewritten from the smaller package alone, the files of the earlier
    // installation would stay behind and hold the folder.
    EXPECT_TRUE(FolderGoes(first)) << ::testing::PrintToString(ui::FolderListing(first));
    EXPECT_EQ("<no key>", UninstallValue("Again", "DisplayName"));
}

// Goes through codes 2 to 7 in order; 0 and 1 come up in the tests that complete or cancel a run.
TEST_F(UnattendedTest, EveryExitCodeForReal) {
    // 2: a refused Windows version.
    Product xpOnly = Named("Codes");
    std::string refused = BuildInstaller(xpOnly, "CodesOn98.exe", "win98");
    ExpectSilentRun(refused, "/S", 2);
    // 3: a damaged installer, here the runtime without its package.
    std::string damaged = ui::CopyProgram(ui::OwnFolder() + "TarnwickRuntime.exe",
                                          ui::MakeFreshFolder(Work() + "codes damaged"),
                                          "CodesDamaged.exe");
    // This copy does not come from BuildInstaller, so its Windows version is set here, under its
    // own file name.
    SetWindowsVersionFor("CodesDamaged.exe", "winxp");
    ExpectSilentRun(damaged, "/S", 3);
    // 4: a program of the product running, wherever it was started from.
    std::string installer = BuildInstaller(Named("Codes"), "CodesSetup.exe");
    {
        ui::Process running;
        // Started from the folder the package was built from, not from an installed one, so the
        // installer cannot be finding it by the destination. The destination must not even be
        // created.
        ASSERT_TRUE(running.Start(Work() + "CodesSetup\\Codes.exe"));
        ExpectSilentRun(installer, "/S /D=" + Work() + "codes running", 4);
        EXPECT_FALSE(Exists(Work() + "codes running"));
    }
    // 5: a file that cannot be written; the log names it.
    std::string target = ui::MakeFreshFolder(Work() + "codes held");
    WriteText(target + "readme.txt", "old");
    // A share mode of 0 keeps every other program from opening the file while this handle is open,
    // so the installer cannot replace it. The handle has to stay open until the installer has
    // ended.
    HANDLE held = ::CreateFileA((target + "readme.txt").c_str(), GENERIC_READ, 0, 0,
                                OPEN_EXISTING, 0, 0);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    std::string log = Work() + "codes.log";
    ExpectSilentRun(installer, "/S /LOG=" + log + " /D=" + target, 5);
    ::CloseHandle(held);
    EXPECT_TRUE(Contains(ReadText(log), "Failed: readme.txt: ")) << ReadText(log);
    EXPECT_TRUE(Contains(ReadText(log), "\r\nInstalled with failures\r\n")) << ReadText(log);
    // The failed file keeps its old content: it is neither emptied nor half written.
    EXPECT_EQ("old", ReadText(target + "readme.txt"));
    // 6: a destination that cannot be created: below a file, or not absolute.
    std::string blocker = ui::MakeFreshFolder(Work() + "codes blocked") + "file";
    // "file" is an ordinary file, so no folder can be created below it, whatever rights the user
    // has.
    WriteText(blocker, "x");
    ExpectSilentRun(installer, "/S /LOG=" + log + " /D=" + blocker + "\\Codes", 6);
    // The log shows the destination with a closing backslash, which the command line did not have.
    EXPECT_TRUE(Contains(ReadText(log), "Stopped: the destination " + blocker +
                                            "\\Codes\\: could not be created\r\n")) << ReadText(log);
    ExpectSilentRun(installer, "/S /LOG=" + log + " /D=relative\\Codes", 6);
    EXPECT_TRUE(Contains(ReadText(log), ": not a full path\r\n")) << ReadText(log);
    // 7: an option the installer does not know, and /? in silent mode.
    ExpectSilentRun(installer, "/S /X", 7);
    ExpectSilentRun(installer, "/S /?", 7);
    // The unknown task comes before /S, yet the run must still be silent: the whole line counts,
    // not just the part before the mistake.
    ExpectSilentRun(installer, "/TASKS=quicklaunch /S", 7);
}

TEST_F(UnattendedTest, InteractiveRunsSetTheirCodesAndShowTheirMessages) {
    std::string installer = BuildInstaller(Named("Shown"), "ShownSetup.exe");
    {
        BoxedRun run(installer, "/X");
        ui::MessageBoxView usage = run.Answer(IDOK);
        // A position of 0 means the text begins with this; were it missing, find would return
        // npos. The usage names the program after its file, without ".exe".
        EXPECT_EQ(0u, usage.text.find("Usage: ShownSetup [/S]")) << usage.text;
        EXPECT_EQ(7u, run.ExitCode());
    }
    {
        BoxedRun run(installer, "/?");
        EXPECT_EQ(0u, run.Answer(IDOK).text.find("Usage: ")) ;
        EXPECT_EQ(7u, run.ExitCode());
    }
    {
        BoxedRun run(BuildInstaller(Named("Shown"), "ShownOn98.exe", "win98"));
        EXPECT_EQ("Shown cannot be installed on Windows 98 SE.", run.Answer(IDOK).text);
        EXPECT_EQ(2u, run.ExitCode());
    }
    // /D= and /TASKS= preset the pages; Cancel ends with 1.
    {
        Installer wizard;
        ASSERT_TRUE(wizard.Start(installer, "Shown Setup",
                                 "/TASKS=startup /D=C:\\Preset Folder\\Shown"));
        wizard.Press(kNext);
        ASSERT_TRUE(ui::ClickAndWait(wizard.PageItem(1011)));
        wizard.Press(kNext);
        wizard.Press(kNext);
        // The page shows the folder from the command line, blank included, in place of the
        // default.
        EXPECT_EQ("C:\\Preset Folder\\Shown", wizard.PageText(1017));
        wizard.Press(kNext);
        EXPECT_FALSE(ui::IsChecked(wizard.PageItem(1022)));
        EXPECT_FALSE(ui::IsChecked(wizard.PageItem(1023)));
        // Of the three boxes only this one is checked. /TASKS=startup replaces the default choice
        // and does not add to it, or the desktop shortcut would be checked as well.
        EXPECT_TRUE(ui::IsChecked(wizard.PageItem(1024)));
        wizard.Press(IDCANCEL);
        DWORD code = 0xFFFF;
        EXPECT_TRUE(wizard.Process().WaitForExit(ui::kTimeout, &code));
        EXPECT_EQ(1u, code);
        // Cancelled after the destination was accepted but before installing: walking through the
        // pages must create nothing.
        EXPECT_FALSE(Exists("C:\\Preset Folder"));
    }
    // Finish: installed, 0, and the log of the interactive run.
    {
        std::string log = Work() + "shown.log";
        Installer wizard;
        ASSERT_TRUE(wizard.Start(installer, "Shown Setup",
                                 "/LOG=" + log + " /D=" + Work() + "shown\\Shown"));
        wizard.Press(kNext);
        ASSERT_TRUE(ui::ClickAndWait(wizard.PageItem(1011)));
        wizard.Press(kNext);
        wizard.Press(kNext);
        wizard.Press(kNext);
        wizard.Press(kNext);
        // Finish brings up a closing message, and the wizard's exit code can be read only after
        // that has been dealt with.
        EXPECT_EQ("Installation of Shown has been successfully completed.",
                  wizard.PressForMessage(kFinish).text);
        DWORD code = 0xFFFF;
        EXPECT_TRUE(wizard.Process().WaitForExit(ui::kTimeout, &code));
        EXPECT_EQ(0u, code);
        EXPECT_TRUE(Contains(ReadText(log), "\r\nInstalled\r\n")) << ReadText(log);
    }
}

}  // namespace
