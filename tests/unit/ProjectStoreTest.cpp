/*
 * Drives a ProjectStore against a real INI file on disk and checks what its writes leave there and
 * what its reads make of text already there. The fixture gives the store a path named after the
 * running test, and small helpers move raw bytes or whole Project records in and out. Many tests
 * look at only one direction, through the file's bytes, so that a mistake in writing can't be
 * hidden by a matching one in reading. The order of the writes matters, because a written
 * project's section goes to the end of the file.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <stdio.h>
#include <string>
#include <vector>

#include "builder/ProjectStore.h"
#include "package/InputTree.h"
#include "tests/text/TestText.h"

namespace {

// Each test gets a store file of its own beside the test program.
class ProjectStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char module[MAX_PATH];
        GetModuleFileNameA(0, module, MAX_PATH);
        std::string path = module;
        // Keeps the folder with its last backslash and adds the test's name, giving for instance
        // store_FileKeysCountPastNinetyNine.ini, so no two tests here share a store.
        path = path.substr(0, path.find_last_of('\\') + 1) + "store_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        // An aborted run can leave something at this path. It may be a file or, from the test that
        // puts a folder there, a directory, so both removals are tried; the one that doesn't fit
        // fails and changes nothing.
        DeleteFileA(path.c_str());
        RemoveDirectoryA(path.c_str());
        m_path = path;
        m_store.SetPath(path.c_str());
    }
    void TearDown() override {
        DeleteFileA(m_path.c_str());
        RemoveDirectoryA(m_path.c_str());
    }

    // Binary mode keeps every \r\n and zero byte, so tests can compare exact bytes. A missing file
    // gives the same empty text as an empty one.
    std::string FileText() const {
        std::string text;
        FILE* file = fopen(m_path.c_str(), "rb");
        if (!file) return text;
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, got);
        fclose(file);
        return text;
    }
    // Replaces the whole file, byte for byte. The ASSERT returns from this helper only: if the
    // file can't be opened, the failure is recorded but the calling test runs on.
    void SetFileText(const std::string& text) const {
        FILE* file = fopen(m_path.c_str(), "wb");
        ASSERT_TRUE(file);
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }
    // Section names in the order the store lists them, turned into UTF-8 strings so that a whole
    // list can be compared with ==.
    std::vector<std::string> Projects() const {
        StringList names;
        m_store.ListProjects(names);
        std::vector<std::string> result;
        for (int i = 0; i < names.Count(); ++i) result.push_back(Utf8(names[i]));
        return result;
    }
    // Leaves licensePath and infoPath as they were; a test that needs them sets them itself.
    static void Fill(Project& record, std::vector<const char*> files, int mask = 0) {
        record.files.Clear();
        for (size_t i = 0; i < files.size(); ++i) record.files.Add(files[i]);
        record.webCaption = "Caption";
        record.webUrl = "http://example.com/";
        record.targetOsMask = mask;
        record.outputPath = "C:\\Out\\setup.exe";
    }
    // Starts from a new Project on each call, so nothing carries over from an earlier write, and
    // hands back the store's own result.
    bool Write(const char* name, std::vector<const char*> files, int mask = 0) const {
        Project record;
        Fill(record, files, mask);
        return m_store.WriteProject(name, record);
    }

    std::string m_path;
    ProjectStore m_store;
};

// Fixes the exact layout: numbered files first, then the single fields in this order, the mask in
// decimal. infoPath is never set here, yet its key is written with an empty value.
TEST_F(ProjectStoreTest, DemoWrittenAndCreatedLastIsTheDocumentedFile) {
    Project demo;
    demo.files.Add("C:\\Work\\Demo\\demo.exe");
    demo.files.Add("C:\\Work\\Demo\\readme.txt");
    demo.webCaption = "Demo web site";
    demo.webUrl = "< web site URL >";
    demo.licensePath = "C:\\Work\\Demo\\license.txt";
    demo.targetOsMask = 224;
    demo.outputPath = "C:\\Work\\Output\\demosetup.exe";
    // The project has to be written before the last name. CONFIG is created by the second call and
    // so lands below [Demo]; the other way round the expected text would not match.
    EXPECT_TRUE(m_store.WriteProject("Demo", demo));
    EXPECT_TRUE(m_store.WriteLastProject("Demo"));
    EXPECT_EQ("[Demo]\r\n"
              "add01=C:\\Work\\Demo\\demo.exe\r\n"
              "add02=C:\\Work\\Demo\\readme.txt\r\n"
              "webcaption=Demo web site\r\n"
              "webURL=< web site URL >\r\n"
              "agreement=C:\\Work\\Demo\\license.txt\r\n"
              "info=\r\n"
              "winver=224\r\n"
              "out=C:\\Work\\Output\\demosetup.exe\r\n"
              "[CONFIG]\r\n"
              "last=Demo\r\n",
              FileText());
}

TEST_F(ProjectStoreTest, MissingStoreReadsAsEmptyWithDefaults) {
    EXPECT_EQ("", Utf8(m_store.ReadLastProject()));
    EXPECT_TRUE(Projects().empty());
    Project record;
    // The record is filled beforehand to show that a read overwrites old contents: the one file
    // must go, the mask must fall from 5 to 0, and caption and URL must change to the default
    // texts.
    Fill(record, {"C:\\x"}, 5);
    m_store.ReadProject("Demo", record);
    EXPECT_EQ(0, record.files.Count());
    EXPECT_STREQ("Demo web site", Utf8(record.webCaption).c_str());
    EXPECT_STREQ("< web site URL >", Utf8(record.webUrl).c_str());
    EXPECT_STREQ("", Utf8(record.licensePath).c_str());
    EXPECT_STREQ("", Utf8(record.infoPath).c_str());
    EXPECT_STREQ("", Utf8(record.outputPath).c_str());
    EXPECT_EQ(0, record.targetOsMask);
}

// Reading counts up from add01 and stops at the first key without a value. In the first case add03
// is missing, so add04 is never reached and 2 files remain; in the second the empty add02 ends the
// list after 1, though add03 has a value; without add01 there are none.
TEST_F(ProjectStoreTest, FileListEndsAtTheFirstMissingOrEmptyKey) {
    struct Case { const char* section; int files; } cases[] = {
        {"[P]\r\nadd01=a\r\nadd02=b\r\nadd04=d\r\n", 2},
        {"[P]\r\nadd01=a\r\nadd02=\r\nadd03=c\r\n", 1},
        {"[P]\r\nadd02=b\r\n", 0},
    };
    for (const Case& c : cases) {
        SetFileText(c.section);
        Project record;
        m_store.ReadProject("P", record);
        EXPECT_EQ(c.files, record.files.Count()) << c.section;
    }
}

// Keys count from 1 and are padded to at least two digits, not cut to two. With 101 files, both
// add100 and add101 must be written and found again.
TEST_F(ProjectStoreTest, FileKeysCountPastNinetyNine) {
    EXPECT_STREQ("add01", Utf8(ProjectStore::FileKey(1)).c_str());
    EXPECT_STREQ("add99", Utf8(ProjectStore::FileKey(99)).c_str());
    EXPECT_STREQ("add100", Utf8(ProjectStore::FileKey(100)).c_str());
    std::vector<std::string> paths;
    Project record;
    for (int i = 1; i <= 101; ++i) {
        paths.push_back("C:\\f" + std::to_string(i));
        record.files.Add(paths.back().c_str());
    }
    ASSERT_TRUE(m_store.WriteProject("Many", record));
    Project back;
    m_store.ReadProject("Many", back);
    ASSERT_EQ(101, back.files.Count());
    // The list counts from 0 and the keys from 1, so index 100 is the file under add101.
    EXPECT_STREQ("C:\\f101", Utf8(back.files[100]).c_str());
    // One search text across two lines also proves that the keys follow each other directly, in
    // order.
    EXPECT_NE(std::string::npos, FileText().find("add100=C:\\f100\r\nadd101=C:\\f101\r\n"));
}

// A folder is one line: its path ended by a backslash, or followed by "\*" for what it
// holds. Both come back as written, beside a file line that keeps its old meaning.
TEST_F(ProjectStoreTest, FolderLinesRoundTripAsWritten) {
    Project record;
    Fill(record, {"C:\\Work\\Demo\\", "C:\\Work\\Plugins\\*", "C:\\Work\\Demo.exe"});
    ASSERT_TRUE(m_store.WriteProject("Tree", record));
    EXPECT_NE(std::string::npos, FileText().find("add01=C:\\Work\\Demo\\\r\n"
                                                 "add02=C:\\Work\\Plugins\\*\r\n"
                                                 "add03=C:\\Work\\Demo.exe\r\n"));
    Project back;
    m_store.ReadProject("Tree", back);
    ASSERT_EQ(3, back.files.Count());
    for (int i = 0; i < 3; ++i) EXPECT_TEXT_EQ(record.files[i], back.files[i]);
    // The kind is worked out from the text that was read back, so a lost backslash or star would
    // turn a folder into something else even if the count of lines stayed right.
    EXPECT_EQ(INPUT_FOLDER, KindOfInputLine(back.files[0]));
    EXPECT_EQ(INPUT_FOLDER_CONTENTS, KindOfInputLine(back.files[1]));
    EXPECT_EQ(INPUT_FILE, KindOfInputLine(back.files[2]));
}

TEST_F(ProjectStoreTest, WinverRoundTripsAsSignedDecimal) {
    // The hexadecimal mask must appear in the file as winver=1015.
    for (int mask : {0, 224, 641, 0x3F7}) {
        ASSERT_TRUE(Write("P", {"C:\\a"}, mask));
        Project back;
        m_store.ReadProject("P", back);
        EXPECT_EQ(mask, back.targetOsMask);
        EXPECT_NE(std::string::npos, FileText().find("winver=" + std::to_string(mask) + "\r\n"));
    }
}

// The inputs, 300 and 200 characters, are longer than the limits, so the lengths read back show
// the limits themselves: 253 for a file line and the output path, 98 for the other texts and the
// last project's name. The writes still return true, so a caller gets no sign that a value will
// come back shorter.
TEST_F(ProjectStoreTest, ReadSizesCutLongValues) {
    std::string path300(300, 'p'), text200(200, 't');
    Project record;
    Fill(record, {path300.c_str()});
    record.outputPath = path300.c_str();
    record.webCaption = record.webUrl = record.licensePath = record.infoPath = text200.c_str();
    ASSERT_TRUE(m_store.WriteProject("Long", record));
    ASSERT_TRUE(m_store.WriteLastProject(text200.c_str()));
    Project back;
    m_store.ReadProject("Long", back);
    ASSERT_EQ(1, back.files.Count());
    EXPECT_EQ(253, back.files[0].Length());
    EXPECT_EQ(253, back.outputPath.Length());
    EXPECT_EQ(98, back.webCaption.Length());
    EXPECT_EQ(98, back.webUrl.Length());
    EXPECT_EQ(98, back.licensePath.Length());
    EXPECT_EQ(98, back.infoPath.Length());
    EXPECT_EQ(98, m_store.ReadLastProject().Length());
}

TEST_F(ProjectStoreTest, RewritingMovesTheSectionToTheEnd) {
    ASSERT_TRUE(Write("A", {"C:\\a"}));
    ASSERT_TRUE(m_store.WriteLastProject("A"));
    ASSERT_TRUE(Write("B", {"C:\\b"}));
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Projects());
    // Before this write the sections stand as A, CONFIG, B. Rewriting A drops its old section and
    // appends the new one, which leaves CONFIG, B, A.
    ASSERT_TRUE(Write("A", {"C:\\a2"}));
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), Projects());
    // CONFIG came after the first project and stays there.
    std::string text = FileText();
    EXPECT_LT(text.find("[CONFIG]"), text.find("[B]"));
    EXPECT_LT(text.find("[B]"), text.find("[A]"));
}

// Only the exact name CONFIG is left out. Lower-case config is listed as a project, Config2 isn't
// caught by its beginning, and it is listed although it has no keys. Zeta before Alpha shows that
// nothing is sorted.
TEST_F(ProjectStoreTest, ListingKeepsFileOrderAndSkipsConfigByteForByte) {
    struct Case { const char* file; std::vector<std::string> listed; } cases[] = {
        {"[One]\r\nk=v\r\n[CONFIG]\r\nlast=One\r\n[Two]\r\nk=v\r\n", {"One", "Two"}},
        {"[config]\r\nlast=x\r\n[Config2]\r\n", {"config", "Config2"}},
        {"[Zeta]\r\nk=v\r\n[Alpha]\r\nk=v\r\n", {"Zeta", "Alpha"}},
    };
    for (const Case& c : cases) {
        SetFileText(c.file);
        EXPECT_EQ(c.listed, Projects()) << c.file;
    }
}

// Lookup ignores case, unlike the test for CONFIG in the listing, so two projects can't be kept
// apart by case alone.
TEST_F(ProjectStoreTest, NamesDifferingInCaseShareASection) {
    ASSERT_TRUE(Write("Demo", {"C:\\a"}));
    Project back;
    m_store.ReadProject("DEMO", back);
    ASSERT_EQ(1, back.files.Count());
    EXPECT_STREQ("C:\\a", Utf8(back.files[0]).c_str());
}

TEST_F(ProjectStoreTest, RemovingLeavesTheRestAndLast) {
    ASSERT_TRUE(Write("A", {"C:\\a"}));
    ASSERT_TRUE(m_store.WriteLastProject("A"));
    ASSERT_TRUE(Write("B", {"C:\\b"}));
    ASSERT_TRUE(m_store.RemoveProject("A"));
    EXPECT_EQ((std::vector<std::string>{"B"}), Projects());
    // The last name still says A although that section is gone, so whoever uses it must expect a
    // project that reads as defaults.
    EXPECT_STREQ("A", Utf8(m_store.ReadLastProject()).c_str());
    // Removing a name that isn't there counts as success.
    EXPECT_TRUE(m_store.RemoveProject("Nothing"));
}

TEST_F(ProjectStoreTest, WritesFailWhereAFolderStandsForTheStore) {
    // A directory at this path can't be opened as a file, which makes both kinds of write fail
    // without touching permissions. TearDown removes it again.
    ASSERT_TRUE(CreateDirectoryA(m_path.c_str(), 0));
    EXPECT_FALSE(Write("A", {"C:\\a"}));
    EXPECT_FALSE(m_store.WriteLastProject("A"));
}

TEST_F(ProjectStoreTest, PathIsBesideTheExecutable) {
    char module[MAX_PATH];
    GetModuleFileNameA(0, module, MAX_PATH);
    std::string expected = module;
    expected = expected.substr(0, expected.find_last_of('\\') + 1) + "CreateSetup.ini";
    // The function is static and doesn't depend on the path the fixture set.
    EXPECT_EQ(expected, Utf8(ProjectStore::PathBesideExecutable()));
}

// An older builder's store, in the ANSI code page (1252 in the tests' prefix): it loads
// with its characters, and writing it back unchanged leaves every byte as it was.
TEST_F(ProjectStoreTest, AnAnsiStoreLoadsAndSavesBackUnchanged) {
    // The project's section last: writing a project moves its section to the end.
    const std::string ansi = "[CONFIG]\r\nlast=Gr\xFC\xDF" "e\r\n"
                             "[Gr\xFC\xDF" "e]\r\nadd01=C:\\Daten\\\xDC" "bersicht.txt\r\n"
                             "webcaption=Gr\xFC\xDF" "e web site\r\nwebURL=< web site URL >\r\n"
                             "agreement=\r\ninfo=\r\nwinver=128\r\nout=C:\\out\\setup.exe\r\n";
    SetFileText(ansi);
    String name = m_store.ReadLastProject();
    // The single bytes FC and DF of the code page become two bytes each in UTF-8. The literal is
    // split before the e because a hex escape would take that letter as another digit.
    EXPECT_EQ("Gr\xC3\xBC\xC3\x9F" "e", Utf8(name));
    Project project;
    m_store.ReadProject(name, project);
    ASSERT_EQ(1, project.files.Count());
    EXPECT_EQ("C:\\Daten\\\xC3\x9C" "bersicht.txt", Utf8(project.files[0]));
    // The last name goes into the CONFIG section that already exists, so CONFIG stays first and
    // the project returns to the end, just where both began.
    ASSERT_TRUE(m_store.WriteProject(name, project));
    ASSERT_TRUE(m_store.WriteLastProject(name));
    EXPECT_EQ(ansi, FileText());
}

// A text the code page cannot hold turns the whole store into UTF-16 with its mark; what
// it held before reads as it did.
TEST_F(ProjectStoreTest, ATextBeyondTheCodePageMakesTheStoreUtf16) {
    SetFileText("[Gr\xFC\xDF" "e]\r\nadd01=C:\\a.txt\r\n[CONFIG]\r\nlast=Gr\xFC\xDF" "e\r\n");
    Project japanese;
    Fill(japanese, {"C:\\\xE8\xAA\xAC\xE6\x98\x8E.txt"});
    // The new name and its file path are given as UTF-8; the old section must keep its place ahead
    // of the new one through the conversion.
    ASSERT_TRUE(m_store.WriteProject("\xE6\x97\xA5\xE6\x9C\xAC", japanese));
    std::string bytes = FileText();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2));
    // The length is given because the text holds zero bytes: five characters, two bytes each, low
    // byte first.
    EXPECT_EQ(std::string("[\0G\0r\0\xFC\0\xDF\0", 10), bytes.substr(2, 10));
    EXPECT_EQ((std::vector<std::string>{"Gr\xC3\xBC\xC3\x9F" "e", "\xE6\x97\xA5\xE6\x9C\xAC"}),
              Projects());
    Project back;
    m_store.ReadProject("\xE6\x97\xA5\xE6\x9C\xAC", back);
    ASSERT_EQ(1, back.files.Count());
    EXPECT_EQ("C:\\\xE8\xAA\xAC\xE6\x98\x8E.txt", Utf8(back.files[0]));
    EXPECT_EQ("Gr\xC3\xBC\xC3\x9F" "e", Utf8(m_store.ReadLastProject()));
}

}  // namespace
