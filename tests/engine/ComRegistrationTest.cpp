#include <gtest/gtest.h>

#include <algorithm>

#include "TestPackage.h"
#include "tests/text/TestText.h"

namespace {

// The lines a test library logged: "attach <program>" for every process that loaded it,
// "register <program>" for every call of its DllRegisterServer.
std::vector<std::string> LogLines(const std::string& library) {
    std::string text = ReadWholeFile(library + ".log");
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), ::tolower);
    return text;
}

int CountLines(const std::vector<std::string>& lines, const std::string& line) {
    int count = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (Lower(lines[i]) == Lower(line)) ++count;
    return count;
}

std::string SystemRegsvr32() {
    char folder[MAX_PATH];
    GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\regsvr32.exe";
}

std::string ThisProgram() {
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    return path;
}

TEST(ComRegistrationTest, RegistersEachShippedServerOnceThroughTheSystemsProgram) {
    std::string server = ReadWholeFile(ProgramFolder() + "test_com_server.dll");
    std::string plain = ReadWholeFile(ProgramFolder() + "test_plain_library.dll");
    ASSERT_FALSE(server.empty());
    ASSERT_FALSE(plain.empty());
    std::vector<TestEntry> files;
    files.push_back(TestEntry("server.dll", server));
    files.push_back(TestEntry("Control.OCX", server));
    files.push_back(TestEntry("plain.dll", plain));
    files.push_back(TestEntry("server.exe", server));  // a program file is never registered
    files.push_back(TestEntry("broken.dll", "not a library"));
    ResourcePackage package(WriteArchive(MakeConfig("Servers", (unsigned)files.size()), files));
    std::string folder = TestFolder("com dest with blanks");

    InstallReport report;
    ASSERT_TRUE(InstallPackage(folder, Choices(), report));
    EXPECT_TRUE(report.IsEmpty()) << report.GetText().c_str();

    // The registrations run on their own; wait for both, then a little longer for any
    // that should not have happened.
    std::string dll = folder + "\\server.dll", ocx = folder + "\\Control.OCX";
    const std::string registered = "register " + SystemRegsvr32();
    for (int i = 0; i < 300; ++i) {
        if (CountLines(LogLines(dll), registered) && CountLines(LogLines(ocx), registered)) break;
        Sleep(100);
    }
    Sleep(3000);

    EXPECT_EQ(CountLines(LogLines(dll), registered), 1);
    EXPECT_EQ(CountLines(LogLines(ocx), registered), 1);
    // The installer reads the export table from the file: no library's code ran in it.
    std::vector<std::string> plainLines = LogLines(folder + "\\plain.dll");
    EXPECT_EQ(plainLines.size(), 0u);
    EXPECT_EQ(CountLines(LogLines(dll), "attach " + ThisProgram()), 0);
    EXPECT_EQ(CountLines(LogLines(ocx), "attach " + ThisProgram()), 0);
    EXPECT_FALSE(FileExists(folder + "\\server.exe.log"));
    for (size_t i = 0; i < plainLines.size(); ++i) EXPECT_EQ(plainLines[i].find("register"), std::string::npos);
}

// A server that could not be installed is not registered: the old file it was to replace
// would be registered in its place.
TEST(ComRegistrationTest, AServerThatFailedToInstallIsNotRegistered) {
    std::string server = ReadWholeFile(ProgramFolder() + "test_com_server.dll");
    ASSERT_FALSE(server.empty());
    std::vector<TestEntry> files(1, TestEntry("held.dll", server));
    ResourcePackage package(WriteArchive(MakeConfig("Held", 1), files));
    std::string folder = TestFolder("com held");
    std::string dll = folder + "\\held.dll";
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "test_com_server.dll").c_str(), dll.c_str(), FALSE));
    // Others may read it, as a loaded library allows, but not replace it.
    HANDLE held = CreateFileA(dll.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0,
                              NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    InstallReport report;
    ASSERT_TRUE(InstallPackage(folder, Choices(), report));
    EXPECT_EQ(Utf8(report.GetText()),
              "held.dll: not installed (in use by another program)\r\n");
    Sleep(3000);
    CloseHandle(held);
    EXPECT_TRUE(LogLines(dll).empty()) << "loaded or registered";
}

// Run in a child process only (see below): registers the library the parent names, from
// a copy of this program in another folder, as an installer would from its own folder.
TEST(ComRegistrationChild, RegistersTheNamedServer) {
    char path[MAX_PATH];
    if (!GetEnvironmentVariableA("ENGINE_TEST_SERVER", path, MAX_PATH)) GTEST_SKIP();
    RegisterComServer(path);
}

TEST(ComRegistrationTest, ARegistrationProgramBesideTheInstallerIsNotRun) {
    std::string downloads = TestFolder("downloads");
    std::string installer = downloads + "\\setup.exe";
    std::string planted = downloads + "\\Regsvr32.exe";
    std::string library = downloads + "\\server.dll";
    ASSERT_TRUE(CopyFileA(ThisProgram().c_str(), installer.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "planted_program.exe").c_str(), planted.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "test_com_server.dll").c_str(), library.c_str(), FALSE));

    SetEnvironmentVariableA("ENGINE_TEST_SERVER", library.c_str());
    std::string command = "\"" + installer + "\" --gtest_filter=ComRegistrationChild.*";
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    ASSERT_TRUE(CreateProcessA(installer.c_str(), &command[0], NULL, NULL, FALSE, 0, NULL,
                               downloads.c_str(), &startup, &child));
    SetEnvironmentVariableA("ENGINE_TEST_SERVER", NULL);
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);

    const std::string registered = "register " + SystemRegsvr32();
    for (int i = 0; i < 300 && !CountLines(LogLines(library), registered); ++i) Sleep(100);
    EXPECT_EQ(CountLines(LogLines(library), registered), 1);
    EXPECT_FALSE(FileExists(planted + ".ran"));
}

}  // namespace
