// The lines of a file list made entries, natively on real folders: the walk and its order,
// the name rule on every part, one path for names Windows takes for one; and the command
// that adds a folder, read back with minizip's reader.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/BuildCommand.h"
#include "package/InputTree.h"
#include "package/PackageBuilder.h"
#include "package/PackageConfig.h"
#include "NativeFiles.h"
#include "tests/text/TestText.h"

namespace {

std::vector<std::string> Names(const InputEntries& entries) {
    std::vector<std::string> names;
    for (int i = 0; i < entries.names.Count(); ++i) names.push_back(Utf8(entries.names[i]));
    return names;
}

// Runs the walk alone, without building a package. The entries come back through the parameter,
// and the result carries the kind of failure and the paths it names.
BuildResult Expand(const std::vector<std::string>& lines, InputEntries& entries) {
    StringList list;
    for (const std::string& line : lines) list.Add(line.c_str());
    BuildResult result;
    ExpandInputLines(list, entries, result);
    return result;
}

// Three levels below App, an empty folder, names that differ only in case in two folders.
std::string MakeTree(const std::string& root) {
    // The root must end with a slash. The returned path ends with one too, so it can be used as it
    // is as a line that means the folder, or with "*" added as one that means its contents. The
    // checks are EXPECT because gtest's ASSERT needs a function that returns void.
    std::string app = root + "App/";
    EXPECT_EQ(0, system(("mkdir -p " + app + "data/deep/empty " + app + "docs").c_str()));
    EXPECT_TRUE(native::Write(app + "readme.txt", "read me"));
    EXPECT_TRUE(native::Write(app + "App.exe", "MZ"));
    EXPECT_TRUE(native::Write(app + "data/Config.ini", "[a]"));
    EXPECT_TRUE(native::Write(app + "data/deep/level3.txt", "3"));
    EXPECT_TRUE(native::Write(app + "docs/config.ini", "[b]"));
    return app;
}

class InputTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = native::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_app = MakeTree(m_folder);
    }
    std::string m_folder, m_app;
};

// The text alone decides, and none of these paths has to exist. A star means the contents just
// when a separator stands before it, so "star*" is a file.
TEST(InputLine, SaysWhatItIsByItsLastCharacters) {
    struct { const char* line; InputLineKind kind; } cases[] = {
        {"C:\\Work\\Demo.exe", INPUT_FILE},      {"C:\\Work\\Demo\\", INPUT_FOLDER},
        {"C:\\Work\\Demo\\*", INPUT_FOLDER_CONTENTS}, {"dist/app/", INPUT_FOLDER},
        {"dist/app/*", INPUT_FOLDER_CONTENTS},   {"star*", INPUT_FILE},
        {"", INPUT_FILE},
    };
    for (const auto& c : cases) EXPECT_EQ(c.kind, KindOfInputLine(c.line)) << c.line;
    // The result ends in exactly one separator, whether the given path had none or several.
    EXPECT_TEXT_EQ("C:\\Work\\Demo\\", FolderInputLine("C:\\Work\\Demo", '\\'));
    EXPECT_TEXT_EQ("dist/app/", FolderInputLine("dist/app//", '/'));
}

TEST_F(InputTreeTest, AFolderGoesInUnderItsNameSortedWithItsEmptyFolders) {
    InputEntries entries;
    // The lines keep their given order, and sorting happens within each folder. Capitals sort
    // before small letters, so App.exe precedes data, and folders take their place among the
    // files. A folder gets an entry of its own if it is empty; otherwise the names of what it
    // holds imply it.
    BuildResult result = Expand({m_folder + "top.txt", m_app, m_app + "*"}, entries);
    // top.txt does not exist: the walk names it, reading it is the archive's business.
    ASSERT_TRUE(result.Succeeded()) << result.failure;
    std::vector<std::string> expected = {
        "top.txt",
        "App/App.exe", "App/data/Config.ini", "App/data/deep/empty/", "App/data/deep/level3.txt",
        "App/docs/config.ini", "App/readme.txt",
        "App.exe", "data/Config.ini", "data/deep/empty/", "data/deep/level3.txt",
        "docs/config.ini", "readme.txt",
    };
    EXPECT_EQ(expected, Names(entries));
    // Of the 13 names two are the empty folder, once for each line, and these are not counted as
    // files.
    EXPECT_EQ(11, entries.fileCount);
    // paths runs parallel to names. A folder's name in the package ends with a slash, its path on
    // disk does not.
    EXPECT_EQ(m_app + "data/deep/empty", Utf8(entries.paths[3]));
    EXPECT_EQ(m_app + "data/Config.ini", Utf8(entries.paths[8]));
}

// Each case adds to the tree what makes the lines fail, and says which two paths (or
// which one) the failure names.
TEST_F(InputTreeTest, RefusesNamesOfOnePathAndNamesWindowsCannotKeep) {
    // A file APP in another folder meets the folder App on one package path, although on disk they
    // are apart.
    ASSERT_EQ(0, mkdir((m_folder + "other").c_str(), 0755));
    ASSERT_TRUE(native::Write(m_folder + "other/APP", "a file named as the folder"));
    struct Case {
        const char* label;
        std::string make;                 // a file to write first, below the tree
        std::vector<std::string> lines;
        BuildFailure failure;
        std::string path, otherPath;
    } cases[] = {
        {"two names in one folder that differ in case", "data/CONFIG.INI", {m_app},
         BUILD_INPUTS_SHARE_A_NAME, m_app + "data/CONFIG.INI", m_app + "data/Config.ini"},
        {"a file named as a folder", "", {m_app, m_folder + "other/APP"},
         BUILD_INPUTS_SHARE_A_NAME, m_folder + "App", m_folder + "other/APP"},
        {"the contents twice", "", {m_app + "*", m_app + "*"},
         BUILD_INPUTS_SHARE_A_NAME, m_app + "App.exe", m_app + "App.exe"},
        {"a device name deep down", "data/deep/nul.txt", {m_app},
         BUILD_INPUT_NAME_NOT_ALLOWED, m_app + "data/deep/nul.txt", ""},
        {"a trailing dot", "docs/notes.", {m_app + "*"},
         BUILD_INPUT_NAME_NOT_ALLOWED, m_app + "docs/notes.", ""},
        {"a folder that is not there", "", {m_folder + "gone/"},
         BUILD_INPUT_FOLDER_UNREADABLE, m_folder + "gone", ""},
        {"a file given as a folder", "", {m_app + "readme.txt/"},
         BUILD_INPUT_FOLDER_UNREADABLE, m_app + "readme.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // CONFIG.INI can stand beside Config.ini just on a file system that tells case apart;
        // elsewhere this would overwrite the tree's own file.
        if (!c.make.empty()) ASSERT_TRUE(native::Write(m_app + c.make, "x"));
        InputEntries entries;
        BuildResult result = Expand(c.lines, entries);
        // Removed before the results are checked, so each case starts from the same tree even if
        // this one fails.
        if (!c.make.empty()) ASSERT_EQ(0, unlink((m_app + c.make).c_str()));
        EXPECT_EQ(c.failure, result.failure);
        // Sorted by units, CONFIG.INI comes before Config.ini: the later one is named second.
        EXPECT_EQ(c.path, Utf8(result.path));
        EXPECT_EQ(c.otherPath, Utf8(result.otherPath));
    }
}

TEST_F(InputTreeTest, APathTooLongForThePackageIsRefused) {
    // In the package the first long folder has 9 + 130 = 139 characters, which is allowed; the
    // second has 139 + 1 + 130 = 270 and exceeds 259. The walk therefore stops at the folder and
    // does not get as far as naming x.txt.
    std::string deep = m_app + "data/" + std::string(130, 'd') + "/" + std::string(130, 'e');
    ASSERT_EQ(0, system(("mkdir -p " + deep).c_str()));
    ASSERT_TRUE(native::Write(deep + "/x.txt", "x"));
    InputEntries entries;
    BuildResult result = Expand({m_app}, entries);
    EXPECT_EQ(BUILD_INPUT_NAME_NOT_ALLOWED, result.failure);
    EXPECT_EQ(deep, Utf8(result.path)) << "the first folder whose path is too long";
    EXPECT_STREQ("its path in the package is longer than 259 characters", result.detail);
}

struct Outcome {
    int code;
    std::string out, err;
};

// Drops normal output and keeps the error lines without line ends, so the message expected below
// has no newline.
class Quiet : public Console {
public:
    void Out(const String&) {}
    void Err(const String& line) { err += Utf8(line); }
    std::string err;
};

// The epoch is fixed, so that two builds of one tree can be compared byte by byte. The message is
// handed back just to callers that pass a place for it.
int Tarnwick(std::vector<std::string> args, std::string* err = 0) {
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    Quiet console;
    int code = RunCommand((int)argv.size(), argv.data(), "1700000000", console);
    if (err) *err = console.err;
    return code;
}

TEST_F(InputTreeTest, TheCommandAddsAFolderOrWhatItHolds) {
    ASSERT_EQ(0, chdir(m_folder.c_str()));
    // "App" has no slash, and by its text alone it would be a file; the command still adds it as a
    // folder. The installers are written beside App, not in it, so the first is not an input of
    // the second.
    ASSERT_EQ(0, Tarnwick({"build", "--name", "App", "--add", "App", "--output", "one.exe"}));
    ASSERT_EQ(0, Tarnwick({"build", "--name", "App", "--add", "App", "--output", "two.exe"}));
    EXPECT_EQ(native::Read(m_folder + "one.exe"), native::Read(m_folder + "two.exe"))
        << "the same tree gives the same bytes";
    std::vector<native::Entry> entries;
    ASSERT_TRUE(native::ReadPackage(m_folder + "one.exe", entries));
    // The record, five files and the empty folder.
    ASSERT_EQ(7u, entries.size());
    EXPECT_EQ("App/App.exe", entries[1].name);
    EXPECT_EQ("MZ", entries[1].content);
    EXPECT_EQ("App/data/deep/empty/", entries[3].name);
    EXPECT_EQ(0u, entries[3].method) << "stored";
    EXPECT_EQ("", entries[3].content);
    EXPECT_EQ(0x10u, entries[3].externalAttributes & 0xFF) << "the directory attribute";
    EXPECT_EQ(0x4000u, (entries[3].externalAttributes >> 16) & 0xF000) << "a Unix folder";
    EXPECT_EQ("App/data/deep/level3.txt", entries[4].name);
    unsigned count = 0;
    const std::string& record = entries[0].content;
    // The count is the record's last four bytes, read in the byte order of the machine. memcpy is
    // used because that position need not be aligned for an unsigned.
    memcpy(&count, record.data() + record.size() - 4, 4);
    EXPECT_EQ(6u, count) << "FileCount counts the folder's entry too";

    ASSERT_EQ(0, Tarnwick({"build", "--name", "App", "--add", "App/*", "--output", "in.exe"}));
    ASSERT_TRUE(native::ReadPackage(m_folder + "in.exe", entries));
    ASSERT_EQ(7u, entries.size());
    EXPECT_EQ("App.exe", entries[1].name);
    EXPECT_EQ("readme.txt", entries[6].name);

    std::string err;
    // Clashes with docs/config.ini. The message names CONFIG.ini first because capitals sort
    // first, and both paths are relative because the folder was given so.
    ASSERT_TRUE(native::Write(m_app + "docs/CONFIG.ini", "clash"));
    EXPECT_EQ(1, Tarnwick({"build", "--name", "App", "--add", "App", "--output", "no.exe"}, &err));
    EXPECT_EQ("tarnwick: Input files App/docs/CONFIG.ini and App/docs/config.ini would be "
              "installed as one file: please keep only one of them.", err);
    EXPECT_FALSE(native::Exists(m_folder + "no.exe"));
}

}  // namespace
