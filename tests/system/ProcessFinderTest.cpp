/*
 * Starts a real helper process under a chosen file name and checks that the finder reports its id
 * and hands out a working handle to it. The parameterised suite puts the same questions to both
 * ways of listing processes, while the tests after it pin how the process-list buffer is sized and
 * what the program-wide finder does by default. RunningHelper ends the process and removes its
 * copy, but the found handle belongs to the test, which closes it. The last suite starts nothing:
 * it checks the name comparison alone on a table of paths.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "RunningHelper.h"
#include "runtime/system/ProcessFinder.h"

namespace {

// What a caller gets with a found process: a handle to that process, inheritable, that
// can wait for it and end it. (Wine grants every right on a process of the same user, so
// the requested rights themselves cannot be told apart here.)
void ExpectHandleOf(const RunningHelper& program, HANDLE found) {
    DWORD flags = 0;
    ASSERT_TRUE(GetHandleInformation(found, &flags));
    EXPECT_TRUE(flags & HANDLE_FLAG_INHERIT);
    // The helper itself would return 0, so reading 42 through the helper's own handle proves that
    // both handles mean the same process.
    ASSERT_TRUE(TerminateProcess(found, 42));
    EXPECT_EQ(WaitForSingleObject(found, 10000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    // TerminateProcess may return before the process is gone, so the exit code is read only after
    // the handle is signalled.
    ASSERT_EQ(WaitForSingleObject(program.Handle(), 10000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(program.Handle(), &exitCode));
    EXPECT_EQ(exitCode, 42u);
}

class EachListingTest : public ::testing::TestWithParam<ProcessFinder::Listing> {};

TEST_P(EachListingTest, FindsProgramStartedUnderShippedNameInOtherCase) {
    RunningHelper program("TOOL.exe");
    ASSERT_TRUE(program.IsStarted());
    ProcessFinder finder(GetParam());
    DWORD id = 0;
    HANDLE found = finder.FindProcess("tool.EXE", &id);
    ASSERT_TRUE(found != NULL);
    EXPECT_EQ(id, program.Id());
    // Only the process-list way sizes a buffer: this proves which way ran.
    EXPECT_EQ(finder.GetLastBufferSize() != 0, GetParam() == ProcessFinder::SkipSnapshot);
    ExpectHandleOf(program, found);
    CloseHandle(found);
}

TEST_P(EachListingTest, OnlyTheWholeImageNameMatches) {
    RunningHelper program("TOOL.exe");
    ASSERT_TRUE(program.IsStarted());
    ProcessFinder finder(GetParam());
    // "OOL.exe" is a tail of the running name and "TOOL.ex" a head, so a comparison of only part
    // of the name would be caught.
    const char* const names[] = {"notrunning.exe", "TOOL", "OOL.exe", "TOOL.exe.exe",
                                 "xTOOL.exe", "TOOL.ex"};
    for (unsigned i = 0; i < sizeof names / sizeof names[0]; ++i) {
        // Starts as a value other than 0, so that the check below shows a failed search clearing
        // the id rather than leaving it.
        DWORD id = 1234;
        HANDLE found = finder.FindProcess(names[i], &id);
        EXPECT_TRUE(found == NULL) << names[i];
        EXPECT_EQ(id, 0u) << names[i];
        if (found)
            CloseHandle(found);
    }
}

INSTANTIATE_TEST_SUITE_P(Listings, EachListingTest,
                         ::testing::Values(ProcessFinder::UseSnapshot,
                                           ProcessFinder::SkipSnapshot));

TEST(ProcessListTest, DoublesASmallFirstBufferUntilTheListFits) {
    RunningHelper program("Demo.EXE");
    ASSERT_TRUE(program.IsStarted());
    const DWORD first = 64;
    ProcessFinder finder(ProcessFinder::SkipSnapshot, first);
    DWORD id = 0;
    HANDLE found = finder.FindProcess("demo.exe", &id);
    ASSERT_TRUE(found != NULL);
    EXPECT_EQ(id, program.Id());
    DWORD size = finder.GetLastBufferSize();
    EXPECT_GT(size, first);
    DWORD doubled = first;
    // Finds the first 64 * 2^n that is not below the size. A size of 100000 would end at 131072
    // and fail the comparison.
    while (doubled < size)
        doubled *= 2;
    EXPECT_EQ(size, doubled) << "the buffer grows only by doubling";
    ExpectHandleOf(program, found);
    CloseHandle(found);
}

TEST(ProcessListTest, DefaultFirstBufferHoldsTheListOfAFewProcesses) {
    RunningHelper program("TOOL.exe");
    ASSERT_TRUE(program.IsStarted());
    ProcessFinder finder(ProcessFinder::SkipSnapshot);
    DWORD id = 0;
    HANDLE found = finder.FindProcess("tool.exe", &id);
    ASSERT_TRUE(found != NULL);
    EXPECT_EQ(id, program.Id());
    // Holds only while the running processes fit the default first buffer; a longer list would
    // need a larger one.
    EXPECT_EQ(finder.GetLastBufferSize(), 32768u);
    CloseHandle(found);
}

// The product's finder, made during static initialisation with the defaults.
TEST(ProgramWideFinderTest, FindsThisTestProgramItself) {
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    DWORD id = 0;
    HANDLE found = g_processFinder.FindProcess(strrchr(path, '\\') + 1, &id);
    ASSERT_TRUE(found != NULL);
    EXPECT_EQ(id, GetCurrentProcessId());
    // Zero means that no process list was read, so the default way is the snapshot. The handle is
    // not put through ExpectHandleOf, which would end this very test run.
    EXPECT_EQ(g_processFinder.GetLastBufferSize(), 0u);
    CloseHandle(found);
}

struct ImageNameCase {
    const char* exePath;
    const char* imageName;
    bool matches;
};

// Windows 9x snapshots give full paths, NT ones the bare file name.
const ImageNameCase kImageNames[] = {
    {"C:\\Program Files\\Demo\\TOOL.exe", "tool.EXE", true},
    {"TOOL.exe", "tool.exe", true},
    {"C:\\TOOL.EXE", "tool.exe", true},
    {"C:\\x\\xtool.exe", "tool.exe", false},
    {"C:\\x\\tool.exe.bak", "tool.exe", false},
    {"C:\\tool.exe\\other.exe", "tool.exe", false},
    {"C:\\x\\", "tool.exe", false},
    {"", "tool.exe", false},
};

class ImageNameTest : public ::testing::TestWithParam<ImageNameCase> {};

TEST_P(ImageNameTest, ComparesTheFileNamePartWithoutCase) {
    const ImageNameCase& c = GetParam();
    EXPECT_EQ(IsImageNamed(c.exePath, c.imageName), c.matches) << c.exePath;
}

INSTANTIATE_TEST_SUITE_P(Paths, ImageNameTest, ::testing::ValuesIn(kImageNames));

}  // namespace
