#include <gtest/gtest.h>

#include "RunningHelper.h"
#include "TestPackage.h"
#include "runtime/system/ProcessFinder.h"

namespace {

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
    Package reader;
    ASSERT_TRUE(reader.Open());
    EXPECT_FALSE(IsProductRunning(reader, finder));
    {
        RunningHelper program("tOOL.exe");
        ASSERT_TRUE(program.IsStarted());
        EXPECT_TRUE(IsProductRunning(reader, finder));
        if (GetParam() == ProcessFinder::SkipSnapshot) {
            EXPECT_GT(finder.GetLastBufferSize(), 256u);
        }
    }
    EXPECT_FALSE(IsProductRunning(reader, finder));
}

INSTANTIATE_TEST_SUITE_P(Listings, RunningProgramTest,
                         ::testing::Values(ProcessFinder::UseSnapshot, ProcessFinder::SkipSnapshot));

// The helper runs under one name; the package ships two files, of which the first
// fileCount are the product's.
struct ShippedCase {
    const char* name;
    const char* running;
    const char* product;
    unsigned fileCount;
    const char* first;
    const char* second;
    bool found;
};

const ShippedCase kShipped[] = {
    // The helper runs as a name that the package ships, but not as a program.
    {"OnlyShippedProgramsAreLookedFor", "busy.exe", "Prod", 2, "busy.exe.txt", "busy.dll", false},
    {"ProgramWideFinderFindsIt", "Main.exe", "Main", 2, "lib.dll", "main.exe", true},
};

class RunningProgramCheckTest : public ::testing::TestWithParam<ShippedCase> {};

// Through the program-wide finder.
TEST_P(RunningProgramCheckTest, FindsOnlyTheProductsRunningPrograms) {
    const ShippedCase& c = GetParam();
    RunningHelper program(c.running);
    ASSERT_TRUE(program.IsStarted());
    ResourcePackage package(
        WriteArchive(MakeConfig(c.product, c.fileCount), Shipped(c.first, c.second)));
    Package reader;
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(IsProductRunning(reader, g_processFinder), c.found);
}

INSTANTIATE_TEST_SUITE_P(Packages, RunningProgramCheckTest, ::testing::ValuesIn(kShipped),
                         [](const ::testing::TestParamInfo<ShippedCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
