#include <gtest/gtest.h>

#include <string.h>

#include "TestPackage.h"
#include "tests/text/TestText.h"
#include "runtime/system/ProcessFinder.h"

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

uint32_t Little32(const Bytes& b, size_t at) { return Little16(b, at) | (Little16(b, at + 2) << 16); }

struct DamageCase {
    const char* label;
    Bytes (*make)();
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

// One byte of a name in the central directory: minizip compares only the name's length
// with the local header, so "two.txt" would be installed as "t.o.txt".
Bytes CentralNameByte() {
    Bytes b = Good();
    b[Parse(b).central[2] + 46 + 1] = '.';
    return b;
}
// The same in the local header: the central directory's name is the one minizip gives.
Bytes LocalNameByte() {
    Bytes b = Good();
    b[Parse(b).local[2] + 30 + 1] = '.';
    return b;
}

// An entry whose method minizip cannot inflate (it would run inflate uninitialised).
Bytes UnknownMethod() {
    Bytes b = Good();
    Layout l = Parse(b);
    b[l.local[2] + 8] = 99;
    b[l.central[2] + 10] = 99;
    return b;
}

// An entry marked as encrypted, in both headers: no password is ever given, so its bytes
// are not data to install, whatever they inflate to.
Bytes EncryptedFlag() {
    Bytes b = Good();
    Layout l = Parse(b);
    b[l.local[2] + 6] |= 1;
    b[l.central[2] + 8] |= 1;
    return b;
}

// The same files as LZMA entries, and damage to three.txt's .xz stream (entry 3): at an
// offset from its start, or from its end.
std::vector<TestEntry> LzmaFiles() {
    std::vector<TestEntry> files = GoodFiles();
    for (size_t i = 0; i < files.size(); ++i) files[i].method = 95;
    return files;
}
Bytes GoodLzma() { return WriteArchive(MakeConfig("Damaged", 3), LzmaFiles()); }

Bytes LzmaFlipped(long offset) {
    Bytes b = GoodLzma();
    Layout l = Parse(b);
    size_t size = Little32(b, l.local[3] + 18);
    b[l.data[3] + (offset >= 0 ? offset : size + offset)] ^= 0x5A;
    return b;
}
// Stream header (12 bytes), block header (12: size, flags, LZMA2 filter, its properties
// byte, padding, CRC-32), LZMA2 data; at the end, the index (12 bytes for one block) and
// the footer (12).
Bytes LzmaStreamMagic() { return LzmaFlipped(1); }
Bytes LzmaStreamFlags() { return LzmaFlipped(7); }
Bytes LzmaBlockFilter() { return LzmaFlipped(14); }
Bytes LzmaProperties() { return LzmaFlipped(16); }
Bytes LzmaData() { return LzmaFlipped(24 + 8); }
Bytes LzmaIndexRecord() { return LzmaFlipped(-24 + 3); }
Bytes LzmaIndexCrc() { return LzmaFlipped(-12 - 2); }
Bytes LzmaFooterSize() { return LzmaFlipped(-8); }
Bytes LzmaFooterMagic() { return LzmaFlipped(-1); }
// LZMA2's end marker, the last byte of the block's data: the index records where it is.
Bytes LzmaEndMarker() {
    Bytes b = GoodLzma();
    Layout l = Parse(b);
    size_t index = l.data[3] + Little32(b, l.local[3] + 18) - 24;
    b[l.data[3] + 12 + b[index + 2] - 1] ^= 0x5A;
    return b;
}
// A recorded size other than what the stream holds, in both headers.
Bytes LzmaSizeOffBy(int difference) {
    Bytes b = GoodLzma();
    Layout l = Parse(b);
    for (size_t at : {l.local[3] + 22, l.central[3] + 24}) {
        uint32_t size = Little32(b, at) + difference;
        for (int i = 0; i < 4; ++i) b[at + i] = (unsigned char)(size >> (8 * i));
    }
    return b;
}
Bytes LzmaLongerThanRecorded() { return LzmaSizeOffBy(-1); }
Bytes LzmaShorterThanRecorded() { return LzmaSizeOffBy(1); }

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

// Bit 11 (names and record in UTF-8) on the given entries, in both headers alike.
Bytes WithUtf8Flag(Bytes b, std::initializer_list<int> entries) {
    Layout l = Parse(b);
    for (int i : entries) {
        b[l.local[i] + 7] |= 0x08;
        b[l.central[i] + 9] |= 0x08;
    }
    return b;
}
// One package, one form: a file under bit 11 in a package whose record is not.
Bytes Utf8FlagOnOneEntryOnly() { return WithUtf8Flag(Good(), {2}); }
// Under bit 11 a name must be UTF-8: "two.txt" with a Latin-1 "ü" in both headers.
Bytes NameNotUtf8UnderTheFlag() {
    Bytes b = WithUtf8Flag(Good(), {0, 1, 2, 3});
    Layout l = Parse(b);
    b[l.local[2] + 30 + 1] = 0xFC;
    b[l.central[2] + 46 + 1] = 0xFC;
    return b;
}
// Under bit 11 the record's strings must be UTF-8 as well.
Bytes RecordNotUtf8UnderTheFlag() {
    std::string record("Gr\xFC\0\0\0\0\0\x80\0\0\0\3\0\0\0", 16);
    std::vector<TestEntry> files = GoodFiles();
    files.insert(files.begin(), TestEntry("file.dat", record));
    Bytes b = WriteArchive(files);
    return WithUtf8Flag(b, {0, 1, 2, 3});
}

const DamageCase kCases[] = {
    {"bit 11 on one entry only", Utf8FlagOnOneEntryOnly},
    {"a name not UTF-8 under bit 11", NameNotUtf8UnderTheFlag},
    {"a record not UTF-8 under bit 11", RecordNotUtf8UnderTheFlag},
    {"truncated to nothing", TruncatedToNothing},
    {"truncated in the record's header", TruncatedInRecordHeader},
    {"truncated in the record's data", TruncatedInRecordData},
    {"truncated in a shipped file's data", TruncatedInShippedData},
    {"truncated in the central directory", TruncatedInCentralDirectory},
    {"truncated in the end record", TruncatedInEndRecord},
    {"flipped byte in the record", FlippedRecordData},
    {"flipped byte in a shipped file's data", FlippedShippedData},
    {"flipped central signature", FlippedCentralSignature},
    {"flipped central name length", FlippedCentralNameLength},
    {"flipped central header offset", FlippedCentralOffset},
    {"flipped local extra length", FlippedLocalExtraLength},
    {"a name byte in the central directory", CentralNameByte},
    {"a name byte in a local header", LocalNameByte},
    {"flipped entry count in the end record", FlippedEndEntryCount},
    {"unknown compression method", UnknownMethod},
    {"entry marked as encrypted", EncryptedFlag},
    {"no entry 0", NoEntries},
    {"record without terminators", RecordWithoutTerminators},
    {"record cut before FileCount", RecordCutBeforeFileCount},
    {"FileCount above the entry count", MoreFilesThanEntries},
    {"FileCount of 4294967295", HugeFileCount},
    {"names with folder parts", NamesWithFolderParts},
    {"name over 259 characters", NameLongerThanAnEntryMayBe},
    {"LZMA: flipped stream magic", LzmaStreamMagic},
    {"LZMA: flipped stream flags", LzmaStreamFlags},
    {"LZMA: flipped filter of the block header", LzmaBlockFilter},
    {"LZMA: flipped LZMA2 properties", LzmaProperties},
    {"LZMA: flipped byte in the compressed data", LzmaData},
    {"LZMA: flipped end marker", LzmaEndMarker},
    {"LZMA: flipped index record", LzmaIndexRecord},
    {"LZMA: flipped index CRC", LzmaIndexCrc},
    {"LZMA: flipped footer's index size", LzmaFooterSize},
    {"LZMA: flipped footer magic", LzmaFooterMagic},
    {"LZMA: stream longer than the recorded size", LzmaLongerThanRecorded},
    {"LZMA: stream shorter than the recorded size", LzmaShorterThanRecorded},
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

// A damaged package does not open, so the wizard never shows a page for it; were it to
// open, what it installs must still stay in the destination and be whole.
TEST_P(DamagedPackageTest, IsRefusedBeforeAnythingIsWritten) {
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
    Package reader;
    bool read = reader.Open();
    InstallReport report;
    if (read) {
        Choices choices;
        choices.destination = (destination + "\\").c_str();
        RunInstallation(reader, choices, report);
        EXPECT_FALSE(IsProductRunning(reader, g_processFinder));
    }
    EXPECT_FALSE(read);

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

// The control of the bit 11 cases: the same package under bit 11 on every entry opens,
// so they fail for the name, the record or the mixed form alone.
TEST(Utf8FlagTest, APackageUnderBit11OnEveryEntryOpens) {
    ResourcePackage package(WithUtf8Flag(Good(), {0, 1, 2, 3}));
    ASSERT_TRUE(package.IsLoaded());
    Package reader;
    ASSERT_TRUE(reader.Open());
    EXPECT_TEXT_EQ(reader.GetFile(1).name, "two.txt");
}

// The control of the LZMA cases, and a package that mixes every method: stored, deflated
// and .xz entries, one of them a program through the x86 converter, install whole.
TEST(LzmaPackageTest, APackageMixingEveryMethodInstallsWhole) {
    {
        ResourcePackage lzma(GoodLzma());
        ASSERT_TRUE(lzma.IsLoaded());
        Package reader;
        EXPECT_TRUE(reader.Open()) << "the undamaged LZMA package";
    }
    std::vector<TestEntry> files = GoodFiles();
    files[0].method = 0;
    files[2].method = 95;
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, MAX_PATH);
    files.push_back(TestEntry("program.dll", ReadWholeFile(self)));
    files.back().method = 95;
    files.push_back(TestEntry("empty.txt", ""));
    files.back().method = 95;
    ResourcePackage mixed(WriteArchive(MakeConfig("Mixed", (unsigned)files.size()), files));
    ASSERT_TRUE(mixed.IsLoaded());
    std::string folder = TestFolder("mixed methods");
    InstallReport report;
    ASSERT_TRUE(InstallPackage(folder, Choices(), report));
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_TRUE(ReadWholeFile(folder + "\\" + files[i].name) == files[i].data) << files[i].name;
    RemoveTree(folder);
}

std::string CaseName(const ::testing::TestParamInfo<DamageCase>& info) {
    std::string name;
    for (const char* p = info.param.label; *p; ++p)
        name += isalnum((unsigned char)*p) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedPackageTest, ::testing::ValuesIn(kCases), CaseName);

// Names that break the rule for file names, alone or as a pair that names one file, and
// their allowed neighbours.
struct NameCase {
    const char* first;
    const char* second;   // 0: the first alone
    bool opens;
};

const NameCase kNameCases[] = {
    {"NUL", 0, false}, {"nul.txt", 0, false}, {"Aux.dat", 0, false}, {"COM1", 0, false},
    {"lpt9.log", 0, false}, {"con", 0, false}, {"a<b.txt", 0, false}, {"what?.txt", 0, false},
    {"bell\x07.txt", 0, false}, {"t.txt.", 0, false}, {"a.txt ", 0, false}, {"...", 0, false},
    {"dup.txt", "dup.txt", false}, {"Case.txt", "case.TXT", false},
    {"console.txt", 0, true}, {"a.b.txt", 0, true}, {"nul_", 0, true}, {"COM10", 0, true},
    {"t.txt", "t.txt.bak", true},
    // Paths below the destination: every part a plain name, one path for names of one.
    {"a/../../x.txt", 0, false}, {"../x.txt", 0, false}, {"./x.txt", 0, false},
    {"/abs.txt", 0, false}, {"a//b.txt", 0, false}, {"C:/x.txt", 0, false},
    {"a\\b.txt", 0, false}, {"a/nul/x.txt", 0, false}, {"a./x.txt", 0, false},
    {"Dir/x.txt", "dir/X.TXT", false}, {"same", "SAME/", false},
    {"a/x.txt", "b/X.txt", true}, {"deep/er/x.txt", 0, true}, {"empty/", 0, true},
};

class PackageNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PackageNameTest, ANameThatIsNoPlainFileMakesThePackageDamaged) {
    const NameCase& c = GetParam();
    std::vector<TestEntry> files = GoodFiles();
    files.push_back(TestEntry(c.first, "first"));
    if (c.second) files.push_back(TestEntry(c.second, "second"));
    ResourcePackage package(WriteArchive(MakeConfig("Names", (unsigned)files.size()), files));
    Package reader;
    EXPECT_EQ(reader.Open(), c.opens) << c.first;
}

INSTANTIATE_TEST_SUITE_P(Names, PackageNameTest, ::testing::ValuesIn(kNameCases));

// The product name becomes a folder of the Start menu: it is held to the same rule.
TEST(PackageProductNameTest, AProductNameWithFolderPartsMakesThePackageDamaged) {
    const char* const names[] = {"..\\..\\Escaped", "a/b", "C:Product", "NUL", "Dots."};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        ResourcePackage package(WriteArchive(MakeConfig(names[i], 3), GoodFiles()));
        Package reader;
        EXPECT_FALSE(reader.Open()) << names[i];
    }
    ResourcePackage package(WriteArchive(MakeConfig("Fine Product 2.0", 3), GoodFiles()));
    Package reader;
    EXPECT_TRUE(reader.Open());
}

}  // namespace
