/*
 * Installs packages built from test entries into a folder and compares the files on disk, their
 * attributes and times, and the report with what went in. Most tests fill a list of TestEntry
 * values, build an Installation from it, call Run and read the results back by Path. Building the
 * object fixes the destination folder, so files or folders meant to stand in the way are planted
 * between construction and Run. The attribute and time tests walk one table twice, once to make
 * the entries and once to check them, and match rows by index.
 */
#include <gtest/gtest.h>

#include <iostream>

#include "TestPackage.h"
#include "tests/text/TestText.h"

namespace {

// Limits the comparison to these four bits, so other bits the file system may report, such as the
// one for a file with no attributes, cannot fail a test.
const DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN
                            | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// The cast comes before the shift because a 32-bit value cannot be shifted by 32. The result
// counts units of 100 nanoseconds since 1601.
unsigned long long Ticks(const FILETIME& time) {
    return ((unsigned long long)time.dwHighDateTime << 32) | time.dwLowDateTime;
}

// Adds the seconds between 1601 and 1970, then turns seconds into units of 100 nanoseconds. For
// example, 1000000000 becomes 12644473600 seconds and then 126444736000000000 ticks. The ULL
// constants keep the sum and the product in 64 bits.
unsigned long long TicksOfUnix(unsigned seconds) {
    return (seconds + 11644473600ULL) * 10000000ULL;
}

// The DOS date and time of an entry, as local time, in UTC.
unsigned long long TicksOfDos(unsigned long dosDate) {
    FILETIME local, utc;
    // The date is the high word and the time the low word: 0x4A2F5A6E splits into 0x4A2F
    // (2017-01-15) and 0x5A6E (11:19:28).
    DosDateTimeToFileTime((WORD)(dosDate >> 16), (WORD)dosDate, &local);
    // DOS fields carry no time zone, so the expected value depends on the zone set on the machine
    // that runs the test.
    LocalFileTimeToFileTime(&local, &utc);
    return Ticks(utc);
}

// Whether the file system keeps a creation time that is set: Wine on Linux reports the
// last-write time instead.
bool KeepsCreationTime(const std::string& folder) {
    std::string path = folder + "\\probe.tmp";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    FILETIME set, write, got;
    // The two times differ on purpose: where the write time is reported in place of the creation
    // time, the final comparison comes out false.
    set.dwHighDateTime = 0x01C00000;
    set.dwLowDateTime = 0;
    write.dwHighDateTime = 0x01D00000;
    write.dwLowDateTime = 0;
    SetFileTime(file, &set, NULL, &write);
    CloseHandle(file);
    // Opened again so that the time read is the one kept after the first handle was closed.
    file = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    GetFileTime(file, &got, NULL, NULL);
    CloseHandle(file);
    DeleteFileA(path.c_str());
    return Ticks(got) == Ticks(set);
}

// Runs a package into a fresh destination folder, given with its trailing backslash as
// the Destination page stores it.
class Installation {
public:
    // The default folder name has a space in it, so the tests that use it also cover such a path.
    // The path limit test passes a longer name.
    Installation(const PackageConfig& config, const std::vector<TestEntry>& files,
                 const char* folderName = "install dest")
        : m_package(WriteArchive(config, files)), m_folder(TestFolder(folderName)) {}

    // Gives false without installing when the package did not load. True does not mean that each
    // file landed: tests with blocked files still expect true and find the failures in the report.
    bool Run() {
        return m_package.IsLoaded() && InstallPackage(m_folder, Choices(), m_report);
    }

    // The name is joined as given, so it also serves for planting a file or folder before Run.
    std::string Path(const char* name) const { return m_folder + "\\" + name; }
    const std::string& Folder() const { return m_folder; }
    const InstallReport& Report() const { return m_report; }
    std::string ReportText() const { return Utf8(m_report.GetText()); }

private:
    ResourcePackage m_package;
    std::string m_folder;
    InstallReport m_report;
};

// As ZIP defines them, the high byte of versionMadeBy names the system that wrote the entry and
// decides how externalAttributes is read; method 0 is stored and 8 is deflated. The expected value
// may leave out the archive bit, because the test adds it before comparing.
struct AttributeCase {
    const char* name;
    unsigned versionMadeBy;
    unsigned long externalAttributes;
    int method;
    DWORD expected;
};

// In the DOS-style rows the low byte holds the attributes: 0x23 is read-only 0x01, hidden 0x02 and
// archive 0x20. In the Unix rows the high half holds the file mode: 0x81A4 is a file with mode 644
// and 0x8124 one with mode 444, which becomes read-only. The low byte of unix-ro.txt is 3, yet
// hidden is not expected, so a reader that took the DOS bits there would fail.
const AttributeCase kAttributeCases[] = {
    {"plain.txt", 0x0B17, 0x81800000, 8, 0},
    {"archive.txt", 0x0B17, 0x81800020, 8, FILE_ATTRIBUTE_ARCHIVE},
    {"readonly.txt", 0x0B17, 0x81000021, 8, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
    {"hidden.bin", 0x0B17, 0x81800002, 8, FILE_ATTRIBUTE_HIDDEN},
    {"system.sys", 0x0B17, 0x81800004, 8, FILE_ATTRIBUTE_SYSTEM},
    {"dos-written.txt", 0x0014, 0x00000023, 8,
     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
    {"vfat-written.txt", 0x0E14, 0x00000001, 8, FILE_ATTRIBUTE_READONLY},
    {"unix-rw.txt", 0x0317, 0x81A40000, 8, FILE_ATTRIBUTE_ARCHIVE},
    {"unix-ro.txt", 0x0317, 0x81240003, 8, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
    {"stored.zip", 0x0B17, 0x81800020, 0, FILE_ATTRIBUTE_ARCHIVE},
};

TEST(InstallationTest, ExtractsContentsWithTheAttributesOfTheWritingSystem) {
    std::vector<TestEntry> files;
    for (size_t i = 0; i < sizeof kAttributeCases / sizeof kAttributeCases[0]; ++i) {
        const AttributeCase& c = kAttributeCases[i];
        // The name is part of the content, so data written under the wrong name is noticed.
        TestEntry entry(c.name, std::string("content of ") + c.name + std::string(5000, 'x'));
        entry.versionMadeBy = c.versionMadeBy;
        entry.externalAttributes = c.externalAttributes;
        entry.method = c.method;
        files.push_back(entry);
    }
    Installation install(MakeConfig("Attr", (unsigned)files.size()), files);
    ASSERT_TRUE(install.Run());
    EXPECT_TRUE(install.Report().IsEmpty()) << install.ReportText();
    for (size_t i = 0; i < files.size(); ++i) {
        const AttributeCase& c = kAttributeCases[i];
        SCOPED_TRACE(c.name);
        std::string path = install.Path(c.name);
        EXPECT_EQ(ReadWholeFile(path), files[i].data);
        DWORD attributes = GetFileAttributesA(path.c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set, so without this check a missing file would
        // look like one with every attribute.
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        // The system marks every file it writes for archiving, so that bit is always set.
        EXPECT_EQ(attributes & kKeptAttributes, c.expected | FILE_ATTRIBUTE_ARCHIVE);
    }
}

// In flags, 1 stands for the write time, 2 for the access time and 4 for the creation time. The
// three booleans state the expected source separately, so the check does not repeat the bit test.
struct TimeCase {
    const char* name;
    unsigned flags;
    bool write, access, creation;  // taken from the "UT" block, else from the DOS fields
};

// Flags 5 is 1 + 4, so in the last row the write and creation times come from the block and the
// access time falls back to the DOS fields.
const TimeCase kTimeCases[] = {
    {"all-three.txt", 7, true, true, true},
    {"dos-only.txt", 0, false, false, false},
    {"write-only.txt", 1, true, false, false},
    {"write-and-creation.txt", 5, true, false, true},
};

TEST(InstallationTest, GivesEachFileTheThreeRecordedTimes) {
    std::vector<TestEntry> files;
    for (size_t i = 0; i < sizeof kTimeCases / sizeof kTimeCases[0]; ++i) {
        TestEntry entry(kTimeCases[i].name, "dated");
        entry.timeFlags = kTimeCases[i].flags;
        entry.dosDate = 0x4A2F5A6E;  // 2017-01-15 11:19:28
        // Every entry gets the same times and only the flags differ. The three values differ from
        // each other and from the DOS date, so a time taken from the wrong field shows up.
        entry.writeTime = 1234567890;
        entry.accessTime = 1300000000;
        entry.creationTime = 1000000000;
        files.push_back(entry);
    }
    Installation install(MakeConfig("Times", (unsigned)files.size()), files);
    ASSERT_TRUE(install.Run());
    EXPECT_TRUE(install.Report().IsEmpty()) << install.ReportText();
    const unsigned long long dos = TicksOfDos(0x4A2F5A6E);
    // Probed in the destination itself, so the answer holds for the file system the files were
    // installed on.
    const bool keepsCreation = KeepsCreationTime(install.Folder());
    // Leaves a trace in the output, since the creation check below is then left out and the test
    // can still pass.
    if (!keepsCreation) std::cout << "[ NOTE     ] creation times are not kept here\n";
    for (size_t i = 0; i < files.size(); ++i) {
        const TimeCase& c = kTimeCases[i];
        SCOPED_TRACE(c.name);
        HANDLE file = CreateFileA(install.Path(c.name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        FILETIME creation, access, write;
        ASSERT_TRUE(GetFileTime(file, &creation, &access, &write));
        CloseHandle(file);
        EXPECT_EQ(Ticks(write), c.write ? TicksOfUnix(1234567890) : dos);
        EXPECT_EQ(Ticks(access), c.access ? TicksOfUnix(1300000000) : dos);
        if (keepsCreation) {
            EXPECT_EQ(Ticks(creation), c.creation ? TicksOfUnix(1000000000) : dos);
        }
    }
}

TEST(InstallationTest, WritesTheTextsAndLeavesAnEmptyOneAlone) {
    PackageConfig config = MakeConfig("Texts", 1);
    config.LicenseText = "Terms\r\nof use\n";
    std::vector<TestEntry> files(1, TestEntry("readme.txt", "read me"));
    Installation install(config, files);
    // Planted before the run: an empty text must neither overwrite this file nor empty it.
    ASSERT_TRUE(WriteWholeFile(install.Path("info.txt"), "kept"));
    ASSERT_TRUE(install.Run());
    EXPECT_TRUE(install.Report().IsEmpty()) << install.ReportText();
    EXPECT_EQ(ReadWholeFile(install.Path("license.txt")), "Terms\r\nof use\n");
    EXPECT_EQ(ReadWholeFile(install.Path("info.txt")), "kept");
    EXPECT_EQ(ReadWholeFile(install.Path("readme.txt")), "read me");
}

// INFO.txt and info.txt are one file to Windows, which ignores case in names. Both sources
// therefore aim at the same target, and the shipped content has to be what remains.
TEST(InstallationTest, AShippedTextFileReplacesTheWrittenOne) {
    PackageConfig config = MakeConfig("Texts", 1);
    config.InfoText = "from the record";
    std::vector<TestEntry> files(1, TestEntry("INFO.txt", "shipped"));
    Installation install(config, files);
    ASSERT_TRUE(install.Run());
    EXPECT_EQ(ReadWholeFile(install.Path("info.txt")), "shipped");
}

TEST(InstallationTest, AFileThatCannotBeReplacedStaysUnchangedAndIsReported) {
    std::vector<TestEntry> files;
    files.push_back(TestEntry("busy.dat", "new content"));
    files.push_back(TestEntry("folder.dat", "a folder stands here"));
    // Comes after the two blocked entries, so it lands only if the installation carries on past a
    // failure.
    files.push_back(TestEntry("after.dat", "still installed"));
    Installation install(MakeConfig("Busy", 3), files);
    ASSERT_TRUE(WriteWholeFile(install.Path("busy.dat"), "old content"));
    ASSERT_TRUE(CreateDirectoryA(install.Path("folder.dat").c_str(), NULL));
    // Held open without sharing, as a running program holds its files.
    HANDLE held = CreateFileA(install.Path("busy.dat").c_str(), GENERIC_READ, 0, NULL,
                              OPEN_EXISTING, 0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(install.Run());
    // Closed before the content is read, because a handle without sharing keeps out other opens,
    // this test's own included.
    CloseHandle(held);
    EXPECT_EQ(ReadWholeFile(install.Path("busy.dat")), "old content");
    EXPECT_EQ(ReadWholeFile(install.Path("after.dat")), "still installed");
    // The causes the system gives, not a guess.
    EXPECT_EQ(install.ReportText(), "busy.dat: not installed (in use by another program)\r\n"
                                    "folder.dat: not installed (access denied)\r\n");
}

// A drive too small for a file (see tests/e2e/with-small-drive): the file is removed and
// the report says why.
TEST(InstallationTest, AFullDiskIsNamedAsTheCause) {
    char drive[MAX_PATH] = "";
    // The call returns 0 when the variable is not set, and the test is then skipped, not failed.
    if (!GetEnvironmentVariableA("TARNWICK_SMALL_DRIVE", drive, MAX_PATH))
        GTEST_SKIP() << "no small drive mounted";
    std::vector<TestEntry> files;
    files.push_back(TestEntry("big.dat", std::string(2 * 1024 * 1024, 'b')));
    // Follows the file that does not fit, so it is written only if a full disk does not end the
    // installation.
    files.push_back(TestEntry("small.txt", "fits"));
    ResourcePackage package(WriteArchive(MakeConfig("Full", 2), files));
    InstallReport report;
    // Called directly, since Installation picks its own folder and this test needs the given
    // drive.
    ASSERT_TRUE(InstallPackage(drive, Choices(), report));
    EXPECT_EQ(Utf8(report.GetText()),
              "big.dat: could not be written completely (the disk is full), removed\r\n");
    EXPECT_FALSE(FileExists(std::string(drive) + "\\big.dat"));
    EXPECT_EQ(ReadWholeFile(std::string(drive) + "\\small.txt"), "fits");
}

TEST(InstallationTest, ATextFileThatCannotBeWrittenIsReported) {
    PackageConfig config = MakeConfig("Texts", 0);
    config.LicenseText = "terms";
    Installation install(config, std::vector<TestEntry>());
    // A folder where the file would go.
    ASSERT_TRUE(CreateDirectoryA(install.Path("license.txt").c_str(), NULL));
    ASSERT_TRUE(install.Run());
    // Position 0 means the report begins with this file's name. The cause after it is left open.
    EXPECT_EQ(install.ReportText().find("license.txt: "), 0u) << install.ReportText();
}

TEST(InstallationTest, ReplacesAnExistingFileAndAcceptsTheDoubledBackslash) {
    std::vector<TestEntry> files(1, TestEntry("app.cfg", "fresh"));
    Installation install(MakeConfig("Again", 1), files);
    // Longer than the new content, so a file overwritten without being cut to length would keep a
    // tail and fail the comparison.
    ASSERT_TRUE(WriteWholeFile(install.Path("app.cfg"), "stale and longer"));
    ASSERT_TRUE(install.Run());
    EXPECT_EQ(ReadWholeFile(install.Path("app.cfg")), "fresh");
    // Nothing lands beside the destination.
    EXPECT_FALSE(FileExists(install.Folder() + "app.cfg"));
}

TEST(InstallationTest, RefusesATargetPathOverTheLimit) {
    std::string folderName = "long" + std::string(200, 'd');
    std::string shortName = "a.txt";
    std::string longName = std::string(60, 'n') + ".txt";
    std::vector<TestEntry> files;
    files.push_back(TestEntry(shortName, "fits"));
    files.push_back(TestEntry(longName, "too long"));
    Installation install(MakeConfig("Long", 2), files, folderName.c_str());
    // 259 characters is MAX_PATH less the closing null. With a folder of F characters the short
    // path counts F + 7 and the long one F + 66, so F must lie between 194 and 252. Both are
    // asserted because F also depends on where the test folder is.
    ASSERT_LE(install.Path(shortName.c_str()).size() + 1, 259u);  // with the doubled "\"
    ASSERT_GT(install.Path(longName.c_str()).size() + 1, 259u);
    ASSERT_TRUE(install.Run());
    EXPECT_EQ(ReadWholeFile(install.Path(shortName.c_str())), "fits");
    // One line only: the entry that fits must not be reported along with the refused one.
    EXPECT_EQ(install.Report().Count(), 1);
    EXPECT_EQ(install.ReportText().find(longName + ": "), 0u) << install.ReportText();
}

}  // namespace
