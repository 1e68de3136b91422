// The installing page end to end under Wine: its bar over the bytes to write and the file
// being written, a window that answers while it installs, Cancel's question with No going
// on and Yes rolling back to the earlier installation, byte for byte; no window in a
// silent run of the same installer.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/RuntimeIds.h"

#include "InstallerFixture.h"

namespace {

using namespace e2e;

// Large enough that writing them takes a while under Wine, small in the package.
const size_t kBigSize = 48 * 1024 * 1024;

struct File {
    std::string name, bytes;
};

// An installer of the product: its main program and the files, in this order; the file
// named `hiddenAndDated`, if any, hidden and dated, so that its restoring shows both.
std::string BuildRoll(const std::string& exeName, const Product& project,
                      const std::vector<File>& files, const char* hiddenAndDated = 0) {
    std::string folder = ui::MakeFreshFolder(Work() + exeName.substr(0, exeName.size() - 4));
    std::vector<std::string> paths(1, ui::CopyProgram(ui::OwnFolder() + "ShippedProgram.exe",
                                                      folder, project.name + ".exe"));
    for (const File& file : files) {
        paths.push_back(folder + file.name);
        EXPECT_TRUE(ui::WriteFileBytes(paths.back(), file.bytes));
    }
    if (hiddenAndDated) {
        std::string path = folder + hiddenAndDated;
        SYSTEMTIME time = {1999, 12, 5, 31, 23, 58, 0, 0};
        FILETIME stamp;
        ::SystemTimeToFileTime(&time, &stamp);
        HANDLE handle = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, 0, OPEN_EXISTING,
                                      0, 0);
        ::SetFileTime(handle, &stamp, &stamp, &stamp);
        ::CloseHandle(handle);
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    }
    return WriteInstaller(project, paths, folder, exeName, "winxp");
}

// The later version: two files of the earlier one replaced, then new and large ones.
std::vector<File> LaterFiles() {
    std::vector<File> files = {{"data.bin", "later data"}, {"readme.txt", "later readme"},
                               {"big1.bin", std::string(kBigSize, '1')},
                               {"big2.bin", std::string(kBigSize, '2')},
                               {"big3.bin", std::string(kBigSize, '3')}};
    return files;
}

unsigned long long BytesToWrite(const Product& project, const std::vector<File>& files) {
    unsigned long long total = project.license.size() + project.info.size();
    std::string program;
    ui::ReadFileBytes(ui::OwnFolder() + "ShippedProgram.exe", program);
    total += program.size();
    for (const File& file : files) total += file.bytes.size();
    return total;
}

// Walks from Welcome to Ready with everything as proposed.
void WalkToReady(Installer& installer) {
    installer.Press(kNext);
    ASSERT_TRUE(ui::ClickAndWait(installer.PageItem(IDC_ACCEPT)));
    for (int page = 0; page < 4; ++page) installer.Press(kNext);
    ASSERT_EQ("Ready to Install", installer.PageTitle());
}

// Finish, and the installing page shown.
void FinishToInstallingPage(Installer& installer) {
    ui::Click(ui::Item(installer.Wizard(), kFinish));
    ASSERT_TRUE(ui::WaitUntil([&] { return installer.PageTitle() == "Installing"; }));
}

int Position(HWND bar) { return (int)::SendMessageA(bar, PBM_GETPOS, 0, 0); }

// Presses Cancel and reads the question; false when it did not come.
bool AskToStop(Installer& installer, ui::MessageBoxView& question) {
    ui::Click(ui::Item(installer.Wizard(), IDCANCEL));
    return ui::WaitForMessageBox(installer.Process().Id(), question);
}

struct FileState {
    std::string bytes;
    DWORD attributes;
    FILETIME creation, write;
    bool operator==(const FileState& o) const {
        return bytes == o.bytes && attributes == o.attributes &&
               ::CompareFileTime(&creation, &o.creation) == 0 &&
               ::CompareFileTime(&write, &o.write) == 0;
    }
};

// Every file of a folder with its bytes, attributes and times.
std::map<std::string, FileState> Snapshot(const std::string& folder) {
    std::map<std::string, FileState> files;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        FileState& state = files[name];
        state.attributes = found.dwFileAttributes;
        state.creation = found.ftCreationTime;
        state.write = found.ftLastWriteTime;
        ui::ReadFileBytes(folder + name, state.bytes);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return files;
}

std::string Names(const std::map<std::string, FileState>& files) {
    std::string names;
    for (const auto& file : files) names += file.first + " ";
    return names;
}

// Every value of the product's Add/Remove Programs key, as raw bytes.
std::map<std::string, std::string> UninstallKey(const std::string& product) {
    std::map<std::string, std::string> values;
    std::string path = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
    HKEY key;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i) {
        char name[256];
        BYTE data[2048];
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (::RegEnumValueA(key, i, name, &nameSize, 0, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        values[name] = std::to_string(type) + ":" + std::string((char*)data, dataSize);
    }
    ::RegCloseKey(key);
    return values;
}

class InstallingPageTest : public ::testing::Test {};

TEST_F(InstallingPageTest, BarAndFileNameMoveCancelNoGoesOnAndCompletes) {
    Product project;
    project.name = "Roll";
    std::vector<File> files = LaterFiles();
    std::string path = BuildRoll("RollPageSetup.exe", project, files);
    std::string target = ui::MakeFreshFolder(Work() + "roll page") + "Roll";
    Installer installer;
    ASSERT_TRUE(installer.Start(path, "Roll Setup", "/D=" + target));
    ASSERT_NO_FATAL_FAILURE(WalkToReady(installer));
    ASSERT_NO_FATAL_FAILURE(FinishToInstallingPage(installer));
    EXPECT_EQ("Please wait while Setup installs Roll on your computer.",
              installer.PageText(IDC_INSTALLING_INTRO));
    EXPECT_EQ("---", installer.States());
    EXPECT_TRUE(ui::IsEnabled(ui::Item(installer.Wizard(), IDCANCEL)));
    HWND bar = installer.PageItem(IDC_INSTALLING_PROGRESS);
    ASSERT_TRUE(bar);
    EXPECT_EQ(0, (int)::SendMessageA(bar, PBM_GETRANGE, TRUE, 0));
    const int end = (int)::SendMessageA(bar, PBM_GETRANGE, FALSE, 0);
    EXPECT_EQ(BytesToWrite(project, files), (unsigned long long)end);

    // The bar grows and the name changes while the window answers at once.
    std::vector<int> positions;
    std::vector<std::string> names;
    DWORD slowest = 0;
    ASSERT_TRUE(ui::WaitUntil([&] {
        positions.push_back(Position(bar));
        std::string name = installer.PageText(IDC_INSTALLING_FILE);
        if (names.empty() || names.back() != name) names.push_back(name);
        DWORD start = ::GetTickCount();
        DWORD_PTR hit = 0;
        EXPECT_TRUE(::SendMessageTimeoutA(installer.Wizard(), WM_NCHITTEST, 0, MAKELPARAM(5, 5),
                                          SMTO_NORMAL, 5000, &hit));
        slowest = std::max(slowest, ::GetTickCount() - start);
        return name == "big2.bin";
    }));
    // A generous bound for a loaded machine; the window is never blocked by the work.
    EXPECT_LT(slowest, 1000u);
    for (size_t i = 1; i < positions.size(); ++i) EXPECT_LE(positions[i - 1], positions[i]);
    EXPECT_GT(Position(bar), 0);
    EXPECT_GE(names.size(), 2u) << ::testing::PrintToString(names);

    // Cancel answers at once; while it asks, the installation waits.
    DWORD asked = ::GetTickCount();
    ui::MessageBoxView question = {};
    ASSERT_TRUE(AskToStop(installer, question));
    EXPECT_LT(::GetTickCount() - asked, 2000u);
    EXPECT_EQ("Stop installing Roll?", question.text);
    EXPECT_EQ("RollPageSetup", question.title);
    EXPECT_EQ((UINT)MB_ICONQUESTION, question.icon);
    EXPECT_EQ((std::vector<int>{IDYES, IDNO}), question.buttons);
    int waiting = Position(bar);
    ::Sleep(300);
    EXPECT_EQ(waiting, Position(bar));
    EXPECT_LT(waiting, end);
    ASSERT_TRUE(ui::AnswerMessageBox(question.window, IDNO));

    ui::MessageBoxView done = {};
    ASSERT_TRUE(ui::WaitForMessageBox(installer.Process().Id(), done));
    EXPECT_EQ("Installation of Roll has been successfully completed.", done.text);
    EXPECT_EQ(end, Position(bar));
    EXPECT_FALSE(ui::IsEnabled(ui::Item(installer.Wizard(), IDCANCEL)));
    ASSERT_TRUE(ui::AnswerMessageBox(done.window, IDOK));
    DWORD code = 0xFFFF;
    EXPECT_TRUE(installer.Process().WaitForExit(ui::kTimeout, &code));
    EXPECT_EQ(0u, code);
    for (const File& file : files) EXPECT_EQ(file.bytes, ReadText(target + "\\" + file.name));
    EXPECT_TRUE(Exists(target + "\\Uninstall.exe"));
}

TEST_F(InstallingPageTest, YesRollsBackToTheEarlierInstallationAndSilentRunsShowNoWindow) {
    Product earlier;
    earlier.name = "Roll";
    earlier.license = "earlier terms";
    std::vector<File> earlierFiles = {{"data.bin", "earlier data"},
                                      {"readme.txt", "earlier readme"}};
    std::string first = BuildRoll("RollEarlierSetup.exe", earlier, earlierFiles, "data.bin");
    std::string target = ui::MakeFreshFolder(Work() + "roll back") + "Roll\\";
    ExpectSilentRun(first, "/S /TASKS=desktop,startmenu /D=" + target, 0);
    const std::string desktopLink = SpecialFolder(CSIDL_DESKTOPDIRECTORY) + "\\Roll.lnk";
    const std::string menuFolder = SpecialFolder(CSIDL_PROGRAMS) + "\\Roll\\";
    ASSERT_TRUE(Exists(desktopLink));
    std::map<std::string, FileState> files = Snapshot(target);
    ASSERT_EQ("Roll.exe Uninstall.exe data.bin info.txt license.txt readme.txt ", Names(files));
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_HIDDEN, files["data.bin"].attributes & FILE_ATTRIBUTE_HIDDEN);
    std::map<std::string, FileState> menu = Snapshot(menuFolder);
    std::string link;
    ui::ReadFileBytes(desktopLink, link);
    std::map<std::string, std::string> key = UninstallKey("Roll");
    ASSERT_FALSE(key.empty());

    // The later version through the page, cancelled while it writes its large files.
    Product later;
    later.name = "Roll";
    later.license = "later terms";
    std::vector<File> laterFiles = LaterFiles();
    std::string second = BuildRoll("RollLaterSetup.exe", later, laterFiles);
    std::string log = Work() + "roll-back.log";
    Installer installer;
    ASSERT_TRUE(installer.Start(second, "Roll Setup", "/LOG=\"" + log + "\" /D=" + target));
    ASSERT_NO_FATAL_FAILURE(WalkToReady(installer));
    ASSERT_NO_FATAL_FAILURE(FinishToInstallingPage(installer));
    // Any of the first two large files: the third leaves time enough to ask.
    ASSERT_TRUE(ui::WaitUntil([&] {
        std::string name = installer.PageText(IDC_INSTALLING_FILE);
        return name == "big1.bin" || name == "big2.bin";
    }));
    ui::MessageBoxView question = {};
    ASSERT_TRUE(AskToStop(installer, question));
    EXPECT_EQ("Stop installing Roll?", question.text);
    // In the middle: the earlier files are replaced by now.
    EXPECT_EQ("later data", ReadText(target + "data.bin"));
    ASSERT_TRUE(ui::AnswerMessageBox(question.window, IDYES));
    ui::MessageBoxView done = {};
    ASSERT_TRUE(ui::WaitForMessageBox(installer.Process().Id(), done));
    EXPECT_EQ("Installation of Roll has been cancelled. Nothing was installed.", done.text);
    ASSERT_TRUE(ui::AnswerMessageBox(done.window, IDOK));
    DWORD code = 0xFFFF;
    EXPECT_TRUE(installer.Process().WaitForExit(ui::kTimeout, &code));
    EXPECT_EQ(1u, code);

    // Exactly as before: the same files with their bytes, attributes and times, nothing
    // set aside left over; the shortcuts and the Add/Remove Programs entry unchanged.
    std::map<std::string, FileState> after = Snapshot(target);
    EXPECT_EQ(Names(files), Names(after));
    for (const auto& file : files) {
        SCOPED_TRACE(file.first);
        EXPECT_TRUE(file.second == after[file.first]) << after[file.first].bytes;
    }
    EXPECT_EQ(Names(menu), Names(Snapshot(menuFolder)));
    std::string linkAfter;
    ui::ReadFileBytes(desktopLink, linkAfter);
    EXPECT_EQ(link, linkAfter);
    EXPECT_EQ(key, UninstallKey("Roll"));
    std::string logText = ReadText(log);
    EXPECT_NE(std::string::npos, logText.find("Installed: " + target + "data.bin")) << logText;
    EXPECT_NE(std::string::npos, logText.find("Restored: " + target + "data.bin")) << logText;
    EXPECT_NE(std::string::npos, logText.find("Restored: " + target + "license.txt")) << logText;
    EXPECT_NE(std::string::npos, logText.find("Rolled back\r\nCancelled\r\n")) << logText;

    // The same installer without a window: it installs, and its log says what it wrote.
    ExpectSilentRun(second, "/S /LOG=\"" + log + "\" /D=" + target, 0);
    for (const File& file : laterFiles) EXPECT_EQ(file.bytes, ReadText(target + file.name));
    logText = ReadText(log);
    EXPECT_NE(std::string::npos, logText.find("Installed: " + target + "big3.bin")) << logText;
    EXPECT_EQ(std::string::npos, logText.find("Rolled back")) << logText;
}

}  // namespace
