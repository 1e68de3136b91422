/*
 * Builds installers through PackageBuilder from real files in a fresh folder and checks them by
 * reading the finished executable back with ReadInstallerPackage. The fixture takes the runtime
 * from Tarnwick.exe, SetProject gives the builder one input and plain settings that a test then
 * overrides, and Build turns a failed result into a message in g_messages. The tests compare the
 * archive's entries, the settings record parsed from entry 0, or the recorded message and what is
 * left on disk. Tables of texts and of failures, and a list of worker counts, drive the
 * parameterized suites.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/BuildMessages.h"
#include "framework/ResourceModule.h"
#include "package/PackageBuilder.h"
#include "package/PackageConfig.h"
#include "package/PackageFormat.h"
#include "package/PackageLocation.h"
#include "PackageReading.h"
#include "TestFiles.h"
#include "tests/text/TestText.h"

namespace {

// Gains one UTF-8 entry for each failed Build. It outlives the fixture object, so SetUp has to
// clear it before a test can count on what it finds here.
std::vector<std::string> g_messages;

// Keeps the trailing backslash, so a file name can be appended directly: for C:\t\a.exe the last
// backslash is at index 4 and the first 5 characters, C:\t\, are returned.
std::string ProgramFolder() {
    char path[MAX_PATH];
    ::GetModuleFileNameA(0, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.rfind('\\') + 1);
}

// The builder's own executable, built beside this test: it carries the real runtime.
HMODULE BuilderModule() {
    // Loaded on the first call and kept for the whole process, so every test shares one handle. As
    // a data file it gives access to the resources without running the program's code.
    static HMODULE module = ::LoadLibraryExA((ProgramFolder() + "Tarnwick.exe").c_str(), 0,
                                             LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

// Entry 0 of the archive is the settings record. Its flags go to the parser along with the bytes,
// because bit 11 tells whether its strings are UTF-8. Without entries the result is a default
// PackageConfig.
PackageConfig ConfigOf(const std::vector<PackageEntry>& entries) {
    PackageConfig config;
    if (!entries.empty())
        ParsePackageConfig((const unsigned char*)entries[0].content.data(),
                           (unsigned)entries[0].content.size(), entries[0].flags,
                           Windows1252CodePage(), config);
    return config;
}

class PackageBuilderTest : public ::testing::Test {
protected:
    // The runtime is checked first, since a build needs it. The folder is named after the test
    // alone, so two suites with a test of the same name would use the same path. Making it the
    // current folder gives relative output names a place that starts out empty.
    void SetUp() override {
        ASSERT_TRUE(BuilderModule());
        SetResourceModule(BuilderModule());
        g_messages.clear();
        m_folder = testfiles::FreshFolder(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ::SetCurrentDirectoryA(m_folder.c_str());
    }
    // Drops the module a test has chosen, such as kernel32.dll in NO_RUNTIME, so that it does not
    // carry over into the next test.
    void TearDown() override {
        SetResourceModule(0);
    }

    // A project of one input file.
    void SetProject(const std::string& input, const std::string& output) {
        // The builder keeps its files between builds, and a test may call SetProject twice.
        // Without clearing, the second project would still hold the first one's input.
        m_builder.ClearFiles();
        m_builder.SetProjectName("Demo");
        m_builder.AddFile(input.c_str());
        m_builder.SetWebCaption("Demo site");
        m_builder.SetWebUrl("http://example.com/");
        // An empty path means no text. It also removes a text that an earlier project loaded, so a
        // test that wants one must load it after SetProject.
        m_builder.LoadLicenseText("");
        m_builder.LoadInfoText("");
        m_builder.SetTargetOsMask(0x80);
        m_builder.SetOutputPath(output.c_str());
    }

    // Builds, and records the builder's message for a failure as the dialog would show it.
    bool Build() {
        BuildResult result = m_builder.Build();
        if (!result.Succeeded()) g_messages.push_back(Utf8(BuildFailureMessage(result)));
        return result.Succeeded();
    }

    // Ends in a backslash, so file names are appended without a separator.
    std::string m_folder;
    // New for every test, as the fixture object is, but within one test its settings stay from one
    // Build to the next.
    PackageBuilder m_builder;
};

TEST_F(PackageBuilderTest, WritesTheInstallerIntoNewFolders) {
    std::string a = m_folder + "a.txt", b = m_folder + "b.dat";
    ASSERT_TRUE(testfiles::Write(a, "first file"));
    ASSERT_TRUE(testfiles::Write(b, std::string(5000, 'b')));
    // Every separator is turned round, the one after the drive included, so a builder that looked
    // only for backslashes would find no folder part to cut off.
    std::string forward = b;
    for (size_t i = 0; i < forward.size(); ++i)
        if (forward[i] == '\\') forward[i] = '/';
    // The folder is fresh, so neither new nor deeper exists and the build has to create both
    // levels.
    std::string output = m_folder + "new\\deeper\\setup.exe";
    SetProject(a, output);
    m_builder.AddFile(forward.c_str());

    EXPECT_TRUE(Build());
    EXPECT_TRUE(g_messages.empty());
    std::vector<PackageEntry> entries;
    ASSERT_TRUE(ReadInstallerPackage(output, entries));
    // The settings record comes first, then the inputs in the order they were added. FileCount
    // below counts the inputs alone, hence 2 there and 3 here.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "file.dat");
    EXPECT_EQ(entries[1].name, "a.txt");
    EXPECT_EQ(entries[1].content, "first file");
    EXPECT_EQ(entries[2].name, "b.dat") << "a forward slash also separates folders";
    EXPECT_EQ(entries[2].content, std::string(5000, 'b'));
    PackageConfig config = ConfigOf(entries);
    EXPECT_TEXT_EQ(config.ProductName.c_str(), "Demo");
    EXPECT_TEXT_EQ(config.WebCaption.c_str(), "Demo site");
    EXPECT_TEXT_EQ(config.WebUrl.c_str(), "http://example.com/");
    EXPECT_EQ(config.TargetOsMask, 0x80);
    EXPECT_EQ(config.FileCount, 2u);

    // A second build without new settings writes the same installer over the first.
    EXPECT_TRUE(Build());
    // ReadInstallerPackage empties the vector first, so the count of 3 comes from the second build
    // and not from entries left by the first.
    ASSERT_TRUE(ReadInstallerPackage(output, entries));
    EXPECT_EQ(entries.size(), 3u);
}

// ASCII names and texts keep the package in the form older readers know: no bit 11, the
// record's bytes the ASCII text itself. One character beyond ASCII anywhere, in a name or
// in a text, puts every entry under bit 11 and the strings in UTF-8.
TEST_F(PackageBuilderTest, OnlyATextBeyondAsciiPutsThePackageInUtf8) {
    std::string plain = m_folder + "plain.txt", greek = m_folder + "greek.txt";
    ASSERT_TRUE(testfiles::Write(plain, "plain"));
    ASSERT_TRUE(testfiles::Write(greek, "\xCE\x91"));   // "Α" in UTF-8
    // The license member points at one of the path strings above, which outlive the table.
    // plain.txt serves both as the input and as the ASCII license.
    struct Case {
        const char* what;
        const char* product;
        const std::string* license;
        bool utf8;
    } const cases[] = {
        {"all ASCII", "Demo", &plain, false},
        {"a product name beyond ASCII", "D\xC3\xA9mo", &plain, true},
        {"a license beyond ASCII", "Demo", &greek, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string output = m_folder + "setup.exe";
        SetProject(plain, output);
        // These two calls replace what SetProject has just set, so they have to follow it.
        m_builder.SetProjectName(c.product);
        m_builder.LoadLicenseText(c.license->c_str());
        ASSERT_TRUE(Build());
        std::vector<PackageEntry> entries;
        ASSERT_TRUE(ReadInstallerPackage(output, entries));
        ASSERT_EQ(entries.size(), 2u);
        // 0x0802 is 0x0002 with bit 11, 0x0800, added. The record and the input must agree, even
        // though the input's own name, plain.txt, is ASCII in every case.
        for (const PackageEntry& entry : entries)
            EXPECT_EQ(entry.flags, c.utf8 ? 0x0802u : 0x0002u) << entry.name;
        std::string record = entries[0].content;
        // The record starts with the product name, ended by a NUL. Comparing the bytes up to it
        // shows the stored encoding itself: the name beyond ASCII must be the five bytes 44 C3 A9
        // 6D 6F.
        EXPECT_EQ(record.substr(0, record.find('\0')), c.product);
    }
}

TEST_F(PackageBuilderTest, ShipsTheOldContentOfAnInputItOverwrites) {
    std::string path = m_folder + "setup.exe";
    ASSERT_TRUE(testfiles::Write(path, "old content"));
    // Input and output are one path, so the builder must have taken in the old bytes before it
    // replaces the file. Entry 1 shows that they were not lost or swapped for the new installer.
    SetProject(path, path);
    EXPECT_TRUE(Build());
    std::vector<PackageEntry> entries;
    ASSERT_TRUE(ReadInstallerPackage(path, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].content, "old content");
}

// One text file as raw bytes, and the UTF-8 text expected from it in the settings record.
struct TextCase {
    const char* label;
    const char* content;   // 0: no file at that path
    // Counts bytes without the literal's own terminator. It is needed because the content may hold
    // NULs: before, one NUL and after make 6 + 1 + 5 = 12, where strlen would give 6.
    size_t size;
    const char* text;
};

// The ANSI row cannot be UTF-8, as 83 never starts a character there; its three bytes become the
// five bytes C6 92 5C C3 A9. The two UTF-16 rows hold the same character, U+8AAC, as AC 8A after
// the mark FF FE and as 8A AC after FE FF, so both must give E8 AA AC.
const TextCase kTexts[] = {
    {"whole text, line ends kept", "line 1\r\nline 2\n", 15, "line 1\r\nline 2\n"},
    {"cut at the first NUL", "before\0after", 12, "before"},
    {"empty file", "", 0, ""},
    // Not UTF-8: read in the ANSI code page (Windows-1252 in the tests' prefix).
    {"bytes of the ANSI code page", "\x83\x5C\xE9", 3, "\xC6\x92\\\xC3\xA9"},
    {"UTF-8 without a mark", "\xCE\x91\xCE\xB2", 4, "\xCE\x91\xCE\xB2"},
    {"UTF-8 with a mark", "\xEF\xBB\xBF" "\xE8\xAA\xAC", 6, "\xE8\xAA\xAC"},
    {"UTF-16 with a mark", "\xFF\xFE\xAC\x8A\x0D\x00\x0A\x00", 8, "\xE8\xAA\xAC\r\n"},
    {"UTF-16 big-endian with a mark", "\xFE\xFF\x8A\xAC", 4, "\xE8\xAA\xAC"},
};

class TextFileTest : public PackageBuilderTest, public ::testing::WithParamInterface<TextCase> {};

// One file serves as license and as information text, so both loaders are held to the same rules
// for encoding, byte order marks and the first NUL.
TEST_P(TextFileTest, LicenseAndInformationTextsAreTheFilesContent) {
    const TextCase& c = GetParam();
    std::string input = m_folder + "in.txt", output = m_folder + "setup.exe";
    ASSERT_TRUE(testfiles::Write(input, "x"));
    std::string text = m_folder + "text.txt";
    if (c.content) {
        // The length is passed so that embedded NULs reach the file. Built from the pointer alone,
        // the string would end at the first one.
        ASSERT_TRUE(testfiles::Write(text, std::string(c.content, c.size)));
    }
    SetProject(input, output);
    m_builder.LoadLicenseText(text.c_str());
    m_builder.LoadInfoText(text.c_str());
    ASSERT_TRUE(Build());
    std::vector<PackageEntry> entries;
    ASSERT_TRUE(ReadInstallerPackage(output, entries));
    PackageConfig config = ConfigOf(entries);
    EXPECT_TEXT_EQ(config.LicenseText.c_str(), c.text) << c.label;
    EXPECT_TEXT_EQ(config.InfoText.c_str(), c.text) << c.label;
}

// GoogleTest finds this by argument type and prints the label for a row. Without it a failing case
// would be shown as the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.label; }

INSTANTIATE_TEST_SUITE_P(Texts, TextFileTest, ::testing::ValuesIn(kTexts));

// The same builder makes both installers. The first one must carry the license, or the missing
// text in the second would prove nothing about the empty path.
TEST_F(PackageBuilderTest, ASecondCreateWithAnEmptyLicensePathHasNoLicense) {
    std::string input = m_folder + "in.txt", license = m_folder + "license.txt";
    ASSERT_TRUE(testfiles::Write(input, "x"));
    ASSERT_TRUE(testfiles::Write(license, "License terms"));
    std::string first = m_folder + "first.exe", second = m_folder + "second.exe";
    SetProject(input, first);
    m_builder.LoadLicenseText(license.c_str());
    ASSERT_TRUE(Build());
    SetProject(input, second);
    m_builder.LoadLicenseText("");
    ASSERT_TRUE(Build());

    // Both installers are read only after the second build, so the first check also shows that
    // this build left the earlier installer as it was.
    std::vector<PackageEntry> entries;
    ASSERT_TRUE(ReadInstallerPackage(first, entries));
    EXPECT_TEXT_EQ(ConfigOf(entries).LicenseText.c_str(), "License terms");
    ASSERT_TRUE(ReadInstallerPackage(second, entries));
    EXPECT_TEXT_EQ(ConfigOf(entries).LicenseText.c_str(), "");
}

// How a failing case is prepared, and what must be left at the output path afterwards.
enum Preparation {
    OUTPUT_UNDER_A_FILE, BARE_OUTPUT_NAME, OUTPUT_IS_A_FOLDER, OUTPUT_HELD_OPEN,
    OUTPUT_MAPPED_AS_IMAGE, INPUT_MISSING, INPUT_HELD_OPEN, INPUT_IS_A_FOLDER, INPUT_WITHOUT_NAME,
    NO_RUNTIME, RUNTIME_NOT_AN_EXECUTABLE, LICENSE_MISSING, LICENSE_HELD_OPEN, INFO_MISSING,
    TWO_INPUTS_OF_ONE_NAME, TWO_INPUTS_OF_ONE_NAME_IN_OTHER_CASE, INPUT_NAMED_AS_A_DEVICE,
    PRODUCT_NAME_WITH_FOLDERS,
};
enum Afterwards { OUTPUT_ABSENT, OUTPUT_AS_IT_WAS, FOLDER_STILL_THERE };

struct FailureCase {
    const char* label;
    Preparation preparation;
    const char* message;   // %o: the output path, %i: the input path, %t: the text file,
                           // %s: the second input
    Afterwards afterwards;
};

// The rows with an unreadable input expect the old output unchanged, so a build that fails on its
// inputs must not have replaced the file by then. Each row expects one whole message, path
// included.
const FailureCase kFailures[] = {
    {"output folder cannot be created", OUTPUT_UNDER_A_FILE,
     "Could not create directory %o.", OUTPUT_ABSENT},
    {"bare file name", BARE_OUTPUT_NAME, "Could not create directory %o.", OUTPUT_ABSENT},
    {"output is a folder", OUTPUT_IS_A_FOLDER, "Could not create output file %o",
     FOLDER_STILL_THERE},
    {"output held open without sharing", OUTPUT_HELD_OPEN, "Could not create output file %o",
     OUTPUT_AS_IT_WAS},
    // As the builder's own executable is while it runs.
    {"output is a loaded executable", OUTPUT_MAPPED_AS_IMAGE, "Could not create output file %o",
     OUTPUT_AS_IT_WAS},
    {"input missing", INPUT_MISSING, "Could not read input file %i.", OUTPUT_AS_IT_WAS},
    {"input held open without sharing", INPUT_HELD_OPEN, "Could not read input file %i.",
     OUTPUT_AS_IT_WAS},
    {"input is a folder", INPUT_IS_A_FOLDER, "Could not read input file %i.", OUTPUT_AS_IT_WAS},
    {"input path without file name", INPUT_WITHOUT_NAME,
     "Could not add input file %i: its path ends without a file name.", OUTPUT_AS_IT_WAS},
    {"builder without runtime", NO_RUNTIME,
     "Could not find the installer runtime (resource IDR_EXE/130) in the builder.",
     OUTPUT_ABSENT},
    {"runtime image that is no executable", RUNTIME_NOT_AN_EXECUTABLE,
     "Could not open output file %o to store the package in it.", OUTPUT_ABSENT},
    {"license file missing", LICENSE_MISSING, "Could not read the license file %t.",
     OUTPUT_ABSENT},
    {"license file held open without sharing", LICENSE_HELD_OPEN,
     "Could not read the license file %t.", OUTPUT_ABSENT},
    {"information file missing", INFO_MISSING, "Could not read the information file %t.",
     OUTPUT_ABSENT},
    {"two inputs of one name", TWO_INPUTS_OF_ONE_NAME,
     "Input files %i and %s would be installed as one file: please keep only one of them.",
     OUTPUT_ABSENT},
    {"two inputs whose names differ in case", TWO_INPUTS_OF_ONE_NAME_IN_OTHER_CASE,
     "Input files %i and %s would be installed as one file: please keep only one of them.",
     OUTPUT_ABSENT},
    {"input named as a device", INPUT_NAMED_AS_A_DEVICE,
     "Could not add input file %i: its name cannot be installed (it is the name of a device).",
     OUTPUT_ABSENT},
    {"project name with folder parts", PRODUCT_NAME_WITH_FOLDERS,
     "The project name ..\\Escaped cannot be a folder name: it holds a \\, / or :.",
     OUTPUT_ABSENT},
};

// Only the pattern is scanned, so a percent sign inside an inserted path is left alone. With the
// input C:\t\in.txt, the pattern "Could not read input file %i." ends in "file C:\t\in.txt." A
// percent sign before any other letter is copied as it stands.
std::string Expand(const char* pattern, const std::string& input, const std::string& output,
                   const std::string& textFile = "", const std::string& second = "") {
    std::string text;
    for (const char* p = pattern; *p; ++p) {
        // The extra step skips the letter and the loop's own step then moves past it. Looking at
        // p[1] stays within the string, since p[0] is not the terminator.
        if (p[0] == '%' && p[1] == 'o') { text += output; ++p; }
        else if (p[0] == '%' && p[1] == 't') { text += textFile; ++p; }
        else if (p[0] == '%' && p[1] == 's') { text += second; ++p; }
        else if (p[0] == '%' && p[1] == 'i') { text += input; ++p; }
        else text += *p;
    }
    return text;
}

class BuildFailureTest : public PackageBuilderTest,
                         public ::testing::WithParamInterface<FailureCase> {};

// Sets up the row's obstacle, builds once, lifts the obstacle and only then looks at the message
// and the disk. Input and output start as small existing files, and the switch changes just what
// the row is about.
TEST_P(BuildFailureTest, ShowsOneMessageAndLeavesNoInstaller) {
    const FailureCase& c = GetParam();
    std::string input = m_folder + "in.txt", output = m_folder + "setup.exe";
    ASSERT_TRUE(testfiles::Write(input, "input"));
    ASSERT_TRUE(testfiles::Write(output, "old"));
    HANDLE held = INVALID_HANDLE_VALUE;
    HMODULE image = 0;
    // The bytes OUTPUT_AS_IT_WAS compares with at the end. A row that prepares another output file
    // has to set them anew.
    std::string before = "old";
    std::string textFile = m_folder + "license.txt", second;
    const char* productName = "Demo";
    // Refused before anything is written: no output where there was none.
    if (c.afterwards == OUTPUT_ABSENT) ::DeleteFileA(output.c_str());
    switch (c.preparation) {
    // in.txt is a file, so no folder can be created below it.
    case OUTPUT_UNDER_A_FILE: output = m_folder + "in.txt\\sub\\setup.exe"; break;
    // Has no folder part at all. The existence check at the end resolves it against the current
    // folder, which SetUp made the test's own.
    case BARE_OUTPUT_NAME: output = "fresh.exe"; break;
    case OUTPUT_IS_A_FOLDER:
        output = m_folder + "folder";
        ASSERT_TRUE(::CreateDirectoryA(output.c_str(), 0));
        break;
    case OUTPUT_HELD_OPEN:
        // Share mode 0 makes every other attempt to open the file fail for as long as this handle
        // is open.
        held = ::CreateFileA(output.c_str(), GENERIC_READ, 0, 0, OPEN_EXISTING, 0, 0);
        break;
    case OUTPUT_MAPPED_AS_IMAGE:
        output = m_folder + "loaded.exe";
        // A copy is loaded, so the Tarnwick.exe that BuilderModule has open is not the file under
        // test.
        ASSERT_TRUE(::CopyFileA((ProgramFolder() + "Tarnwick.exe").c_str(), output.c_str(), FALSE));
        before = testfiles::Read(output);
        // Loaded without the data file flag, the file is mapped as an image, and Windows refuses
        // to open such a file for writing while the mapping lasts.
        image = ::LoadLibraryA(output.c_str());
        ASSERT_TRUE(image);
        break;
    case INPUT_MISSING: input = m_folder + "missing.txt"; break;
    case INPUT_HELD_OPEN:
        held = ::CreateFileA(input.c_str(), GENERIC_READ, 0, 0, OPEN_EXISTING, 0, 0);
        break;
    // Without the trailing backslash the path has a last part that looks like a file name, so the
    // failure comes from reading it and not from a missing name.
    case INPUT_IS_A_FOLDER: input = m_folder.substr(0, m_folder.size() - 1); break;
    // A path ending in a separator names a folder; a drive alone names no file.
    case INPUT_WITHOUT_NAME: input = m_folder.substr(0, 2); break;
    // A module that is always loaded but does not carry the installer runtime.
    case NO_RUNTIME: SetResourceModule(::GetModuleHandleA("kernel32.dll")); break;
    // The test program itself becomes the resource module. The message expected here differs from
    // that of NO_RUNTIME: a runtime is found, but the package cannot be stored in what it
    // produces, and that output must be gone afterwards.
    case RUNTIME_NOT_AN_EXECUTABLE: SetResourceModule(::GetModuleHandleA(0)); break;
    // Only the path is chosen here. Whether it is loaded as license or as information text is
    // decided after SetProject.
    case LICENSE_MISSING: case INFO_MISSING: textFile = m_folder + "missing.txt"; break;
    case LICENSE_HELD_OPEN:
        ASSERT_TRUE(testfiles::Write(textFile, "terms"));
        held = ::CreateFileA(textFile.c_str(), GENERIC_READ, 0, 0, OPEN_EXISTING, 0, 0);
        break;
    case TWO_INPUTS_OF_ONE_NAME: case TWO_INPUTS_OF_ONE_NAME_IN_OTHER_CASE:
        ASSERT_TRUE(::CreateDirectoryA((m_folder + "b").c_str(), 0));
        // Entries carry no folder, so in.txt and b\in.txt meet under one name. The second form
        // differs in case alone, which Windows does not tell apart in file names.
        second = m_folder + (c.preparation == TWO_INPUTS_OF_ONE_NAME ? "b\\in.txt" : "b\\IN.Txt");
        ASSERT_TRUE(testfiles::Write(second, "other input"));
        break;
    // AUX remains a device name with an extension after it, so no file is written under this path.
    case INPUT_NAMED_AS_A_DEVICE: input = m_folder + "aux.txt"; break;
    case PRODUCT_NAME_WITH_FOLDERS: productName = "..\\Escaped"; break;
    }
    // If the handle were not really held, the build would succeed and the test would blame the
    // builder for a faulty preparation.
    if (c.preparation == OUTPUT_HELD_OPEN || c.preparation == INPUT_HELD_OPEN
        || c.preparation == LICENSE_HELD_OPEN) {
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }

    // Runs after the switch, which may have changed both paths, and before the overrides below,
    // because SetProject sets the name to Demo and loads empty texts.
    SetProject(input, output);
    m_builder.SetProjectName(productName);
    // Added after the first input, which fixes the order in the message: %i is the first file and
    // %s this one.
    if (!second.empty()) m_builder.AddFile(second.c_str());
    if (c.preparation == LICENSE_MISSING || c.preparation == LICENSE_HELD_OPEN)
        m_builder.LoadLicenseText(textFile.c_str());
    if (c.preparation == INFO_MISSING) m_builder.LoadInfoText(textFile.c_str());
    EXPECT_FALSE(Build());
    // Released before the output is examined: while OUTPUT_HELD_OPEN's handle is open,
    // testfiles::Read could not open the file and would return an empty string.
    if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
    if (image) ::FreeLibrary(image);

    // Stops the test when there is no message, since the next line reads element 0.
    ASSERT_EQ(g_messages.size(), 1u) << c.label;
    EXPECT_EQ(g_messages[0], Expand(c.message, input, output, textFile, second)) << c.label;
    switch (c.afterwards) {
    case OUTPUT_ABSENT: EXPECT_FALSE(testfiles::Exists(output)) << c.label; break;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing a whole executable, which is
    // what the loaded row holds.
    case OUTPUT_AS_IT_WAS: EXPECT_TRUE(testfiles::Read(output) == before) << c.label; break;
    case FOLDER_STILL_THERE:
        EXPECT_NE(::GetFileAttributesA(output.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
        break;
    }
}

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

INSTANTIATE_TEST_SUITE_P(Failures, BuildFailureTest, ::testing::ValuesIn(kFailures));

// Where the package goes, for any number of workers: a project of deflated inputs over
// several chunks and a stored one whose size is known; the stored input that brings the
// archive to 9,999,999 bytes keeps it a resource, one byte more puts it after the image.
class PackageCapacityTest : public PackageBuilderTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // Needs at least one input. SetProject clears the list and takes the first, the rest follow in
    // order, and the worker count comes from the test's parameter.
    void SetFiles(const std::vector<std::string>& inputs, const std::string& output) {
        SetProject(inputs[0], output);
        for (size_t i = 1; i < inputs.size(); ++i) m_builder.AddFile(inputs[i].c_str());
        m_builder.SetWorkerCount(GetParam());
    }
};

// Works in three builds: one with a pad of 1000 bytes to measure the archive, one with the pad
// that fills it exactly to the limit, and one with a single byte more.
TEST_P(PackageCapacityTest, AnArchiveOf9999999BytesIsTheLargestResource) {
    std::string text, output = m_folder + "setup.exe";
    while (text.size() < 900000) text += "A line of text that deflate shrinks well.\r\n";
    std::vector<std::string> inputs = {m_folder + "text.txt", m_folder + "noise.bin",
                                       m_folder + "pad.zip"};
    std::string noise = testfiles::RandomBytes(700000, 6);
    ASSERT_TRUE(testfiles::Write(inputs[0], text));
    ASSERT_TRUE(testfiles::Write(inputs[1], noise));
    // The pad is the stored input, so each byte added to it adds one byte to the archive.
    ASSERT_TRUE(testfiles::Write(inputs[2], testfiles::RandomBytes(1000, 4)));
    SetFiles(inputs, output);
    ASSERT_TRUE(Build());
    std::vector<PackageEntry> entries;
    unsigned size = 0;
    bool appended = true;
    ASSERT_TRUE(ReadInstallerPackage(output, entries, &size, &appended));
    EXPECT_FALSE(appended);
    // What is missing to the limit is added to the pad. If the first archive had 723,000 bytes,
    // the pad would become 1000 + 9,276,999 = 9,277,999 and the archive 9,999,999. This holds only
    // while the rest of the archive keeps its size from build to build.
    const size_t largest = 1000 + (PACKAGE_LARGEST_RESOURCE - size);

    std::string pad = testfiles::RandomBytes(largest, 5);
    ASSERT_TRUE(testfiles::Write(inputs[2], pad));
    // Nothing is set again: the builder still has the three paths and must read the changed pad
    // from disk.
    EXPECT_TRUE(Build());
    ASSERT_TRUE(ReadInstallerPackage(output, entries, &size, &appended));
    EXPECT_EQ(size, 9999999u);
    EXPECT_FALSE(appended);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[1].content == text);
    EXPECT_TRUE(entries[2].content == noise);
    EXPECT_TRUE(entries[3].content == pad);
    EXPECT_TRUE(g_messages.empty());

    // One more byte: the package goes after the image, whole.
    ASSERT_TRUE(testfiles::Write(inputs[2], pad + "x"));
    EXPECT_TRUE(Build());
    EXPECT_TRUE(g_messages.empty());
    ASSERT_TRUE(ReadInstallerPackage(output, entries, &size, &appended));
    EXPECT_EQ(size, 10000000u);
    EXPECT_TRUE(appended);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[3].content == pad + "x");
    EXPECT_FALSE(testfiles::Exists(output + ".partial"));
}

TEST_P(PackageCapacityTest, ADeflatedInputBeyondTheOldCapacityIsAppended) {
    // Random bytes do not shrink: the archive passes ten million bytes inside the second
    // input's chunks, while later chunks are still being compressed.
    std::string output = m_folder + "setup.exe";
    std::vector<std::string> inputs = {m_folder + "small.txt", m_folder + "noise.bin",
                                       m_folder + "after.txt"};
    // This input alone exceeds the limit by 1000 bytes, so the archive cannot fit in the resource
    // whatever the small files add.
    std::string noise = testfiles::RandomBytes(PACKAGE_LARGEST_RESOURCE + 1000, 7);
    ASSERT_TRUE(testfiles::Write(inputs[0], "small"));
    ASSERT_TRUE(testfiles::Write(inputs[1], noise));
    ASSERT_TRUE(testfiles::Write(inputs[2], "after"));
    SetFiles(inputs, output);
    EXPECT_TRUE(Build());
    EXPECT_TRUE(g_messages.empty());
    std::vector<PackageEntry> entries;
    bool appended = false;
    ASSERT_TRUE(ReadInstallerPackage(output, entries, 0, &appended));
    EXPECT_TRUE(appended);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[2].content == noise);
    // The last input was added after the one that crosses the limit, so it shows that entries
    // written past that point are whole and in order.
    EXPECT_EQ(entries[3].content, "after");
}

INSTANTIATE_TEST_SUITE_P(Workers, PackageCapacityTest, ::testing::Values(1u, 2u, 8u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             // Becomes the end of the test's name, such as 8Workers. GoogleTest
                             // wants these names unique and made of letters, digits and
                             // underscores.
                             return std::to_string(info.param) + "Workers";
                         });

}  // namespace
