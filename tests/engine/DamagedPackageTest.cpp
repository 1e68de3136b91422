#include <gtest/gtest.h>

#include <string.h>

#include "TestPackage.h"
#include "runtime/reader/PackageReader.h"
#include "tests/text/TestText.h"

namespace {

// Offsets of the parts of an archive written by WriteArchive, found by their signatures.
struct Layout {
    std::vector<size_t> local;    // local headers
    std::vector<size_t> data;     // each entry's data
    std::vector<size_t> central;  // central directory headers
    size_t end;                   // end record
};

unsigned Little16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }

Layout Parse(const Bytes& b) {
    Layout layout;
    layout.end = 0;
    for (size_t i = 0; i + 4 <= b.size(); ++i) {
        if (b[i] != 'P' || b[i + 1] != 'K') continue;
        if (b[i + 2] == 3 && b[i + 3] == 4) {
            layout.local.push_back(i);
            layout.data.push_back(i + 30 + Little16(b, i + 26) + Little16(b, i + 28));
        } else if (b[i + 2] == 1 && b[i + 3] == 2) {
            layout.central.push_back(i);
        } else if (b[i + 2] == 5 && b[i + 3] == 6) {
            layout.end = i;
        }
    }
    return layout;
}

const char* const kNames[] = {"one.txt", "two.txt", "three.txt"};

std::string ContentOf(int i) { return std::string(3000 + 700 * i, (char)('a' + i)) + "end"; }

std::vector<TestEntry> GoodFiles() {
    std::vector<TestEntry> files;
    for (int i = 0; i < 3; ++i) files.push_back(TestEntry(kNames[i], ContentOf(i)));
    return files;
}

enum Expect {
    READ_FAILS,         // ReadPackage returns false
    FAILURE_REPORTED,   // ReadPackage succeeds; the run reports at least one failure
};

struct DamageCase {
    const char* label;
    Bytes (*make)();
    Expect expect;
};

Bytes Good() { return WriteArchive(MakeConfig("Damaged", 3), GoodFiles()); }

Bytes Truncated(size_t keep) {
    Bytes b = Good();
    b.resize(keep < b.size() ? keep : b.size());
    return b;
}
Bytes TruncatedToNothing() { return Truncated(0); }
Bytes TruncatedInRecordHeader() { return Truncated(20); }
Bytes TruncatedInRecordData() { return Truncated(Parse(Good()).data[0] + 5); }
Bytes TruncatedInShippedData() { return Truncated(Parse(Good()).data[2] + 100); }
Bytes TruncatedInCentralDirectory() { return Truncated(Parse(Good()).central[1] + 10); }
Bytes TruncatedInEndRecord() { Bytes b = Good(); b.resize(b.size() - 5); return b; }

Bytes Flipped(size_t (*where)(const Layout&)) {
    Bytes b = Good();
    b[where(Parse(b))] ^= 0x5A;
    return b;
}
size_t InRecordData(const Layout& l) { return l.data[0] + 3; }
size_t InShippedData(const Layout& l) { return l.data[3] + 10; }  // three.txt
size_t InCentralSignature(const Layout& l) { return l.central[2] + 1; }
size_t InCentralNameLength(const Layout& l) { return l.central[1] + 29; }
size_t InCentralOffset(const Layout& l) { return l.central[2] + 44; }
size_t InLocalExtraLength(const Layout& l) { return l.local[1] + 29; }
size_t InEndEntryCount(const Layout& l) { return l.end + 10; }
Bytes FlippedRecordData() { return Flipped(InRecordData); }
Bytes FlippedShippedData() { return Flipped(InShippedData); }
Bytes FlippedCentralSignature() { return Flipped(InCentralSignature); }
Bytes FlippedCentralNameLength() { return Flipped(InCentralNameLength); }
Bytes FlippedCentralOffset() { return Flipped(InCentralOffset); }
Bytes FlippedLocalExtraLength() { return Flipped(InLocalExtraLength); }
Bytes FlippedEndEntryCount() { return Flipped(InEndEntryCount); }

// An entry whose method minizip cannot inflate (it would run inflate uninitialised).
Bytes UnknownMethod() {
    Bytes b = Good();
    Layout l = Parse(b);
    b[l.local[2] + 8] = 99;
    b[l.central[2] + 10] = 99;
    return b;
}

Bytes NoEntries() { return WriteArchive(std::vector<TestEntry>()); }
Bytes RecordWithoutTerminators() {
    return WriteArchive(std::vector<TestEntry>(1, TestEntry("file.dat", "no terminator")));
}
Bytes RecordCutBeforeFileCount() {
    std::string record = RecordBytes(MakeConfig("Cut", 0));
    record.erase(record.size() - 1);
    return WriteArchive(std::vector<TestEntry>(1, TestEntry("file.dat", record)));
}
Bytes MoreFilesThanEntries() { return WriteArchive(MakeConfig("Short", 7), GoodFiles()); }
Bytes HugeFileCount() { return WriteArchive(MakeConfig("Huge", 0xFFFFFFFFu), GoodFiles()); }

Bytes WithNames(const char* const* names, int count) {
    std::vector<TestEntry> files = GoodFiles();
    for (int i = 0; i < count; ++i) files.push_back(TestEntry(names[i], "escaped"));
    return WriteArchive(MakeConfig("Names", (unsigned)files.size()), files);
}
Bytes NamesWithFolderParts() {
    static const char* const names[] = {
        "..\\escaped.txt", "../escaped.txt", "sub\\escaped.txt", "sub/escaped.txt",
        "\\escaped.txt", "C:escaped.txt", "..", ".", "",
    };
    return WithNames(names, sizeof names / sizeof names[0]);
}
Bytes NameLongerThanAnEntryMayBe() {
    static std::string name = std::string(300, 'x') + ".txt";
    const char* names[] = {name.c_str()};
    return WithNames(names, 1);
}

const DamageCase kCases[] = {
    {"truncated to nothing", TruncatedToNothing, READ_FAILS},
    {"truncated in the record's header", TruncatedInRecordHeader, READ_FAILS},
    {"truncated in the record's data", TruncatedInRecordData, READ_FAILS},
    {"truncated in a shipped file's data", TruncatedInShippedData, READ_FAILS},
    {"truncated in the central directory", TruncatedInCentralDirectory, READ_FAILS},
    {"truncated in the end record", TruncatedInEndRecord, READ_FAILS},
    {"flipped byte in the record", FlippedRecordData, READ_FAILS},
    {"flipped byte in a shipped file's data", FlippedShippedData, FAILURE_REPORTED},
    {"flipped central signature", FlippedCentralSignature, FAILURE_REPORTED},
    {"flipped central name length", FlippedCentralNameLength, FAILURE_REPORTED},
    {"flipped central header offset", FlippedCentralOffset, FAILURE_REPORTED},
    {"flipped local extra length", FlippedLocalExtraLength, FAILURE_REPORTED},
    {"flipped entry count in the end record", FlippedEndEntryCount, READ_FAILS},
    {"unknown compression method", UnknownMethod, FAILURE_REPORTED},
    {"no entry 0", NoEntries, READ_FAILS},
    {"record without terminators", RecordWithoutTerminators, READ_FAILS},
    {"record cut before FileCount", RecordCutBeforeFileCount, READ_FAILS},
    {"FileCount above the entry count", MoreFilesThanEntries, FAILURE_REPORTED},
    {"FileCount of 4294967295", HugeFileCount, FAILURE_REPORTED},
    {"names with folder parts", NamesWithFolderParts, FAILURE_REPORTED},
    {"name over 259 characters", NameLongerThanAnEntryMayBe, FAILURE_REPORTED},
};

// Every file in the tree below `folder`, with its path relative to it.
void ListTree(const std::string& folder, const std::string& prefix,
              std::vector<std::string>& found) {
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListTree(folder + "\\" + name, prefix + name + "\\", found);
        else
            found.push_back(prefix + name);
    } while (FindNextFileA(search, &data));
    FindClose(search);
}

class DamagedPackageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedPackageTest, NoCrashNothingOutsideTheDestinationFailureReported) {
    const DamageCase& c = GetParam();
    // The destination sits two levels down in a sandbox, so that an escape upwards or to
    // the root of the sandbox shows.
    std::string sandbox = TestFolder("damage sandbox");
    std::string destination = sandbox + "\\inner";
    CreateDirectoryA(destination.c_str(), NULL);
    destination += "\\dest";
    CreateDirectoryA(destination.c_str(), NULL);

    ResourcePackage package(c.make());
    ASSERT_TRUE(package.IsLoaded());
    PackageReader reader;
    bool read = reader.ReadPackage();
    InstallReport report;
    if (read) {
        reader.SetDestination((destination + "\\").c_str());
        reader.RunInstallation(report);
        EXPECT_FALSE(reader.CheckRunningPrograms());
        reader.CloseArchive();
    }
    if (c.expect == READ_FAILS) {
        EXPECT_FALSE(read);
    } else {
        ASSERT_TRUE(read);
        EXPECT_FALSE(report.IsEmpty());
    }

    std::vector<std::string> files;
    ListTree(sandbox, "", files);
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        ASSERT_EQ(files[i].find("inner\\dest\\"), 0u) << "written outside the destination";
        // What was installed is whole: a file of the package with its full content.
        std::string name = files[i].substr(strlen("inner\\dest\\"));
        int index = -1;
        for (int k = 0; k < 3; ++k)
            if (name == kNames[k]) index = k;
        ASSERT_GE(index, 0) << "unexpected file";
        EXPECT_EQ(ReadWholeFile(destination + "\\" + name), ContentOf(index));
    }
    RemoveTree(sandbox);
}

std::string CaseName(const ::testing::TestParamInfo<DamageCase>& info) {
    std::string name;
    for (const char* p = info.param.label; *p; ++p)
        name += isalnum((unsigned char)*p) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedPackageTest, ::testing::ValuesIn(kCases), CaseName);

// The report names what failed.
TEST(DamagedPackageReportTest, NamesTheFileAndTheReason) {
    ResourcePackage package(FlippedShippedData());
    PackageReader reader;
    ASSERT_TRUE(reader.ReadPackage());
    std::string destination = TestFolder("damage report");
    reader.SetDestination((destination + "\\").c_str());
    InstallReport report;
    reader.RunInstallation(report);
    EXPECT_EQ(report.Count(), 1);
    EXPECT_EQ(Utf8(report.GetText()).find("three.txt: "), 0u) << Utf8(report.GetText());
    EXPECT_FALSE(FileExists(destination + "\\three.txt"));  // removed, not left half-written
    EXPECT_EQ(ReadWholeFile(destination + "\\one.txt"), ContentOf(0));
    RemoveTree(destination);
}

}  // namespace
