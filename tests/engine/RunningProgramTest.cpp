#include <gtest/gtest.h>

#include "TestPackage.h"
#include "runtime/install/ProcessFinder.h"
#include "runtime/reader/PackageReader.h"

namespace {

// The process tests' helper, started from a folder of its own under another file name.
class StartedProgram {
public:
    explicit StartedProgram(const char* fileName) {
        ZeroMemory(&m_info, sizeof m_info);
        m_folder = TestFolder("started program");
        m_path = m_folder + "\\" + fileName;
        if (!CopyFileA((ProgramFolder() + "process_test_helper.exe").c_str(), m_path.c_str(),
                       FALSE))
            return;
        STARTUPINFOA startup;
        ZeroMemory(&startup, sizeof startup);
        startup.cb = sizeof startup;
        CreateProcessA(m_path.c_str(), NULL, NULL, NULL, FALSE, 0, NULL, m_folder.c_str(),
                       &startup, &m_info);
    }
    ~StartedProgram() {
        if (m_info.hProcess) {
            TerminateProcess(m_info.hProcess, 0);
            WaitForSingleObject(m_info.hProcess, 10000);
            CloseHandle(m_info.hProcess);
            CloseHandle(m_info.hThread);
        }
        RemoveTree(m_folder);
    }
    bool IsStarted() const { return m_info.hProcess != NULL; }

private:
    std::string m_folder, m_path;
    PROCESS_INFORMATION m_info;
};

std::vector<TestEntry> Shipped(const char* a, const char* b) {
    std::vector<TestEntry> files;
    files.push_back(TestEntry(a, "MZ"));
    files.push_back(TestEntry(b, "MZ"));
    return files;
}

class RunningProgramTest : public ::testing::TestWithParam<ProcessFinder::Listing> {};

TEST_P(RunningProgramTest, AShippedProgramRunningUnderItsNameInOtherCaseCounts) {
    // A small first buffer, so that the process-list way has to double it.
    ProcessFinder finder(GetParam(), 256);
    ResourcePackage package(WriteArchive(MakeConfig("Prod", 2), Shipped("readme.txt", "Tool.EXE")));
    PackageReader reader;
    ASSERT_TRUE(reader.ReadPackage());
    EXPECT_FALSE(reader.CheckRunningPrograms(finder));
    {
        StartedProgram program("tOOL.exe");
        ASSERT_TRUE(program.IsStarted());
        EXPECT_TRUE(reader.CheckRunningPrograms(finder));
        if (GetParam() == ProcessFinder::SkipSnapshot) {
            EXPECT_GT(finder.GetLastBufferSize(), 256u);
        }
    }
    EXPECT_FALSE(reader.CheckRunningPrograms(finder));
}

INSTANTIATE_TEST_SUITE_P(Listings, RunningProgramTest,
                         ::testing::Values(ProcessFinder::UseSnapshot, ProcessFinder::SkipSnapshot));

TEST(RunningProgramCheckTest, OnlyShippedProgramsAreLookedFor) {
    // The helper runs as a name that the package ships, but not as a program.
    StartedProgram program("busy.exe");
    ASSERT_TRUE(program.IsStarted());
    ResourcePackage package(WriteArchive(MakeConfig("Prod", 2), Shipped("busy.exe.txt", "busy.dll")));
    PackageReader reader;
    ASSERT_TRUE(reader.ReadPackage());
    EXPECT_FALSE(reader.CheckRunningPrograms());
}

TEST(RunningProgramCheckTest, ProgramWideFinderFindsIt) {
    StartedProgram program("Main.exe");
    ASSERT_TRUE(program.IsStarted());
    ResourcePackage package(WriteArchive(MakeConfig("Main", 2), Shipped("lib.dll", "main.exe")));
    PackageReader reader;
    ASSERT_TRUE(reader.ReadPackage());
    EXPECT_TRUE(reader.CheckRunningPrograms());
}

TEST(RunningProgramCheckTest, BeyondTheFileCountNothingIsLookedFor) {
    StartedProgram program("late.exe");
    ASSERT_TRUE(program.IsStarted());
    // FileCount 1: the second shipped entry is not one of the product's files.
    ResourcePackage package(WriteArchive(MakeConfig("Late", 1), Shipped("early.txt", "late.exe")));
    PackageReader reader;
    ASSERT_TRUE(reader.ReadPackage());
    EXPECT_FALSE(reader.CheckRunningPrograms());
}

}  // namespace
