// A stopped installation leaves the destination as it found it: earlier files back with
// their bytes, attributes and times, the run's own files and folders gone. A complete run
// leaves nothing set aside, and tells its progress file by file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestPackage.h"
#include "runtime/install/Destination.h"
#include "tests/text/TestText.h"

namespace {

struct FileState {
    std::string bytes;
    DWORD attributes;
    FILETIME creation, write;
};

bool operator==(const FileState& a, const FileState& b) {
    return a.bytes == b.bytes && a.attributes == b.attributes &&
           CompareFileTime(&a.creation, &b.creation) == 0 &&
           CompareFileTime(&a.write, &b.write) == 0;
}

// Every file of the folder (and every folder in it, as a name ending in "\").
std::map<std::string, FileState> Snapshot(const std::string& folder) {
    std::map<std::string, FileState> files;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        FileState state;
        state.attributes = found.dwFileAttributes;
        state.creation = found.ftCreationTime;
        state.write = found.ftLastWriteTime;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) name += "\\";
        else state.bytes = ReadWholeFile(folder + "\\" + name);
        files[name] = state;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return files;
}

std::string Names(const std::map<std::string, FileState>& files) {
    std::string names;
    for (std::map<std::string, FileState>::const_iterator i = files.begin(); i != files.end(); ++i)
        names += i->first + " ";
    return names;
}

// Records what the installation tells, and stops it once the named file has had its
// first piece written (or, with no name, when it asks to finish).
class StoppingProgress : public InstallProgress {
public:
    explicit StoppingProgress(const char* stopIn) : stopIn(stopIn ? stopIn : ""), finished(0) {}
    virtual void FileStarted(const String& name, unsigned long long size) {
        names.push_back(Utf8(name));
        sizes.push_back(size);
        written.push_back(0);
    }
    virtual bool Written(unsigned bytes) {
        written.back() += bytes;
        return names.back() != stopIn;
    }
    virtual bool MayFinish() {
        ++finished;
        return !stopIn.empty();
    }

    std::string stopIn;
    std::vector<std::string> names;
    std::vector<unsigned long long> sizes, written;
    int finished;
};

void SetTimes(const std::string& path, unsigned long long ticks) {
    FILETIME time = {(DWORD)ticks, (DWORD)(ticks >> 32)};
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
    SetFileTime(file, &time, &time, &time);
    CloseHandle(file);
}

const char* const kStopPoints[] = {"big.dat", "after.dat", 0};

class RollbackTest : public ::testing::TestWithParam<const char*> {};

// The earlier installation's files are replaced in the middle of the run, one of them
// read-only and hidden, and the license text too; a stop anywhere, even at the very end of
// the files, takes every change back.
TEST_P(RollbackTest, AStopLeavesTheDestinationAsItWas) {
    PackageConfig config = MakeConfig("Undo", 5);
    config.LicenseText = "new terms";
    std::vector<TestEntry> files;
    files.push_back(TestEntry("same.dat", "new bytes of same"));
    files.push_back(TestEntry("readme.txt", "new readme"));
    files.push_back(TestEntry("new.dat", "only in this run"));
    files.push_back(TestEntry("big.dat", std::string(3 * 1024 * 1024, 'b')));
    files.push_back(TestEntry("after.dat", "last"));
    files.back().externalAttributes = 0x81000021;  // read-only when written
    ResourcePackage resource(WriteArchive(config, files));
    std::string folder = TestFolder("rollback dest");
    ASSERT_TRUE(WriteWholeFile(folder + "\\license.txt", "old terms"));
    ASSERT_TRUE(WriteWholeFile(folder + "\\same.dat", "old bytes of same, longer"));
    ASSERT_TRUE(WriteWholeFile(folder + "\\readme.txt", "old readme"));
    ASSERT_TRUE(WriteWholeFile(folder + "\\kept.txt", "not in the package"));
    SetTimes(folder + "\\same.dat", 0x01C0000000000000ULL);
    SetTimes(folder + "\\readme.txt", 0x01C1000000000000ULL);
    SetFileAttributesA((folder + "\\readme.txt").c_str(),
                       FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    std::map<std::string, FileState> before = Snapshot(folder);

    Package package;
    ASSERT_TRUE(package.Open());
    Choices choices;
    choices.destination = (folder + "\\").c_str();
    InstallReport report;
    StoppingProgress progress(GetParam());
    EXPECT_FALSE(RunInstallation(package, choices, report, &progress));

    std::map<std::string, FileState> after = Snapshot(folder);
    EXPECT_EQ(Names(before), Names(after));
    for (std::map<std::string, FileState>::const_iterator i = before.begin(); i != before.end(); ++i) {
        SCOPED_TRACE(i->first);
        EXPECT_TRUE(i->second == after[i->first]) << after[i->first].bytes;
    }
    EXPECT_TRUE(report.IsEmpty()) << Utf8(report.GetText());
    // Stopped where asked: the files after the stop were never started.
    std::string stop = GetParam() ? GetParam() : "after.dat";
    EXPECT_EQ(stop, progress.names.back());
    EXPECT_EQ(GetParam() ? 0 : 1, progress.finished);
}

INSTANTIATE_TEST_SUITE_P(StopPoints, RollbackTest, ::testing::ValuesIn(kStopPoints));

// The folders that the destination's preparation made go with the rollback, innermost
// first; a folder that was there stays.
TEST(RollbackFolderTest, TheFoldersTheRunMadeAreRemoved) {
    std::vector<TestEntry> files(1, TestEntry("a.dat", std::string(100000, 'a')));
    ResourcePackage resource(WriteArchive(MakeConfig("Folders", 1), files));
    std::string base = TestFolder("rollback folders");
    String path = (base + "\\made\\also made").c_str();
    DestinationCheck check = PrepareDestination(path, 0);
    ASSERT_EQ(DESTINATION_OK, check.problem);
    EXPECT_EQ(2u, check.createdFolders);

    Package package;
    ASSERT_TRUE(package.Open());
    Choices choices;
    choices.destination = path;
    choices.createdFolders = check.createdFolders;
    InstallReport report;
    StoppingProgress progress("a.dat");
    EXPECT_FALSE(RunInstallation(package, choices, report, &progress));
    EXPECT_FALSE(FileExists(base + "\\made"));
    EXPECT_TRUE(FileExists(base));
}

// A run to its end: the replaced file has its new bytes, nothing is left aside, and the
// progress heard of every file in order with all of its bytes.
TEST(RollbackFolderTest, ACompleteRunLeavesNothingAsideAndTellsEveryByte) {
    PackageConfig config = MakeConfig("Whole", 3);
    config.InfoText = "info";
    std::vector<TestEntry> files;
    files.push_back(TestEntry("one.dat", std::string(40000, '1')));
    files.push_back(TestEntry("two.dat", "2"));
    files.push_back(TestEntry("three.dat", std::string(70000, '3')));
    ResourcePackage resource(WriteArchive(config, files));
    std::string folder = TestFolder("complete dest");
    ASSERT_TRUE(WriteWholeFile(folder + "\\two.dat", "old two"));

    Package package;
    ASSERT_TRUE(package.Open());
    Choices choices;
    choices.destination = (folder + "\\").c_str();
    InstallReport report;
    StoppingProgress progress(0);
    progress.stopIn = "nothing stops";
    EXPECT_TRUE(RunInstallation(package, choices, report, &progress));
    EXPECT_EQ("info.txt one.dat three.dat two.dat ", Names(Snapshot(folder)));
    EXPECT_EQ("2", ReadWholeFile(folder + "\\two.dat"));
    std::vector<std::string> expected = {"info.txt", "one.dat", "two.dat", "three.dat"};
    EXPECT_EQ(expected, progress.names);
    unsigned long long total = 0;
    for (size_t i = 0; i < progress.sizes.size(); ++i) {
        EXPECT_EQ(progress.sizes[i], progress.written[i]) << progress.names[i];
        total += progress.written[i];
    }
    EXPECT_EQ(package.GetInstalledSize(), total);
    EXPECT_EQ(1, progress.finished);
}

}  // namespace
