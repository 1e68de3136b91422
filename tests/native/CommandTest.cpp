// The command tarnwick, natively: its options, its reading of project files, its words and
// exit codes for every failure, and what it writes, read back with minizip's reader.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/BuildCommand.h"
#include "cli/CommandLine.h"
#include "package/PackageConfig.h"
#include "NativeFiles.h"
#include "tests/text/TestText.h"

namespace {

// Keeps the two streams apart and ends each line with a newline, so a test can compare a whole
// stream, line ends included, and can also see that the other one stayed empty.
class RecordingConsole : public Console {
public:
    void Out(const String& line) { out += Utf8(line); out += "\n"; }
    void Err(const String& line) { err += Utf8(line); err += "\n"; }
    std::string out, err;
};

struct Outcome {
    int code;
    std::string out, err;
};

// Runs the command inside the test process. argv carries no program name: its first element is the
// command word, such as "build". The pointers in argv refer to the strings in args, so args must
// not change before RunCommand returns. The epoch is handed over as an argument instead of being
// read from the environment: the default gives repeatable times, and 0 means that
// SOURCE_DATE_EPOCH is not set.
Outcome Tarnwick(std::vector<std::string> args, const char* epoch = "1700000000") {
    std::vector<const char*> argv;
    for (size_t i = 0; i < args.size(); ++i) argv.push_back(args[i].c_str());
    RecordingConsole console;
    Outcome run;
    run.code = RunCommand((int)argv.size(), argv.data(), epoch, console);
    run.out = console.out;
    run.err = console.err;
    return run;
}

// Entry 0 of a package is the record with the settings, file.dat; the inputs follow from entry 1.
// The entry's flags go to the parser together with its bytes. With no entries the result is a
// PackageConfig as constructed, so nothing is indexed past the end.
PackageConfig ConfigOf(const std::vector<native::Entry>& entries) {
    PackageConfig config;
    if (!entries.empty())
        ParsePackageConfig((const unsigned char*)entries[0].content.data(),
                           (unsigned)entries[0].content.size(), entries[0].flags,
                           Windows1252CodePage(), config);
    return config;
}

// ---- Options ------------------------------------------------------------------------

struct OptionCase {
    std::vector<std::string> args;
    const char* error;   // 0: accepted
};

// Parsing checks the form of the options, not whether a build could start: "build --jobs 1" is
// accepted although it names no input and no output. What is lacking in that sense is reported
// later and tested by kFailures. For --jobs both ends of the range, 1 and 64, are accepted and
// their neighbours 0 and 65 refused. In "xp,me," both labels are known, but the last comma leaves
// an empty one behind it, and that refuses the whole list.
const OptionCase kOptionCases[] = {
    {{"build", "--name", "A", "--add", "x", "--output", "o"}, 0},
    {{"build", "--name=A", "--add=x", "--output=o", "--quiet"}, 0},
    {{"--help"}, 0},
    {{"build", "--version"}, 0},
    {{}, "no command given; try 'tarnwick --help'"},
    {{"make"}, "unexpected argument 'make'; try 'tarnwick --help'"},
    {{"build", "build"}, "unexpected argument 'build'; try 'tarnwick --help'"},
    {{"build", "--nmae", "A"}, "unknown option '--nmae'; try 'tarnwick --help'"},
    {{"build", "--add"}, "option '--add' needs a value"},
    {{"build", "--quiet=yes"}, "option '--quiet' takes no value"},
    {{"build", "--store", "s.ini"}, "--store and --project go together"},
    {{"build", "--project", "Demo"}, "--store and --project go together"},
    {{"build", "--windows", "xp,me,"}, "unknown Windows versions 'xp,me,' in --windows (give "
        "labels of 95,98,ME,NT35,NT4,2K,XP,2K3,Vista,7,8,8.1,10,11 separated by commas, or a number)"},
    {{"build", "--jobs", "1"}, 0},
    {{"build", "--jobs=64"}, 0},
    {{"build", "--jobs", "0"}, "option '--jobs' needs a number from 1 to 64, not '0'"},
    {{"build", "--jobs", "65"}, "option '--jobs' needs a number from 1 to 64, not '65'"},
    {{"build", "--jobs", "-2"}, "option '--jobs' needs a number from 1 to 64, not '-2'"},
    {{"build", "--jobs", "4x"}, "option '--jobs' needs a number from 1 to 64, not '4x'"},
    {{"build", "--jobs", ""}, "option '--jobs' needs a number from 1 to 64, not ''"},
};

TEST(CommandLine, AcceptsTheOptionsAndNamesWhatIsWrong) {
    for (const OptionCase& c : kOptionCases) {
        std::vector<const char*> argv;
        for (const std::string& a : c.args) argv.push_back(a.c_str());
        CommandOptions options;
        String error;
        bool parsed = ParseCommandLine((int)argv.size(), argv.data(), options, error);
        // The row without arguments needs its own label, since back() on an empty vector is
        // undefined.
        std::string label = c.args.empty() ? "(nothing)" : c.args.back();
        EXPECT_EQ(parsed, c.error == 0) << label;
        if (c.error) {
            EXPECT_TEXT_EQ(c.error, error.c_str()) << label;
        }
    }
}

TEST(CommandLine, RepeatedAddKeepsTheOrderAndNamesCanCarryBlanks) {
    // Both spellings of --add are mixed, because they have to feed the same list in the order
    // given. The count passed below is 8, one for each array element; "a b.txt" is one element, so
    // its blank does not split it.
    const char* argv[] = {"build", "--add", "b.txt", "--add", "a b.txt", "--add=c.txt",
                          "--name", "My Product"};
    CommandOptions options;
    String error;
    ASSERT_TRUE(ParseCommandLine(8, argv, options, error)) << error.c_str();
    // A fatal check, because the lines after it index the list up to 2.
    ASSERT_EQ(3, options.files.Count());
    EXPECT_TEXT_EQ("b.txt", options.files[0].c_str());
    EXPECT_TEXT_EQ("a b.txt", options.files[1].c_str());
    EXPECT_TEXT_EQ("c.txt", options.files[2].c_str());
    EXPECT_TEXT_EQ("My Product", options.name.value.c_str());
}

// Each label is one bit and a list is their sum: XP 0x80, 2K3 0x100 and Vista 0x200 give 0x380.
// Labels are tried before numbers, so "95" is the label with bit 0x1 and "10" is 0x2000, while
// "641" matches no label and is taken as the mask itself. An empty label, text after a number, or
// a number that needs more than 32 bits refuses the list.
TEST(CommandLine, WindowsListsGiveTheBuildersBits) {
    struct { const char* text; bool valid; int mask; } cases[] = {
        {"xp,2k3,vista", true, 0x380}, {"XP,Vista", true, 0x280}, {"95,98,me", true, 0x7},
        {"nt35,NT4,2k", true, 0x70},   {"641", true, 641},       {"0x380", true, 0x380},
        {"0", true, 0},                {"95", true, 0x1},
        {"7,8,8.1,10,11", true, 0x7C00}, {"XP,10", true, 0x2080}, {"10", true, 0x2000},
        {"11", true, 0x4000},        {"", false, 0},           {"xp,,vista", false, 0},
        {"windows xp", false, 0},      {"12abc", false, 0},      {"0x1FFFFFFFF", false, 0},
    };
    for (const auto& c : cases) {
        // No valid row expects -1, so a call that reports success without setting the mask is
        // noticed.
        int mask = -1;
        EXPECT_EQ(c.valid, ParseWindowsList(c.text, mask)) << c.text;
        if (c.valid) {
            EXPECT_EQ(c.mask, mask) << c.text;
        }
    }
}

TEST(Command, HelpVersionAndUsageErrors) {
    Outcome help = Tarnwick({"--help"});
    EXPECT_EQ(0, help.code);
    EXPECT_NE(std::string::npos, help.out.find("Usage: tarnwick build [options]"));
    Outcome version = Tarnwick({"--version"});
    EXPECT_EQ(0, version.code);
    EXPECT_EQ("tarnwick 1.0.0.1\n", version.out);
    // Exit code 2 stands for a command line or setting that cannot be used, 1 for a build that was
    // started and failed; kFailures holds cases of both. The message goes to the error stream
    // alone.
    Outcome bad = Tarnwick({"build", "--frobnicate"});
    EXPECT_EQ(2, bad.code);
    EXPECT_EQ("tarnwick: unknown option '--frobnicate'; try 'tarnwick --help'\n", bad.err);
    EXPECT_EQ("", bad.out);
}

// ---- Project files --------------------------------------------------------------------

class CommandTest : public ::testing::Test {
protected:
    // The current folder belongs to the whole process and a test may move it, so it is set anew
    // before each one. Relative names in the tests then land in m_folder. A fatal failure here
    // keeps the test body from running in some other folder.
    void SetUp() override {
        m_folder = native::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(0, chdir(m_folder.c_str()));
    }
    // Ends with a slash: names are appended to it directly.
    std::string m_folder;
};

// As the builder writes it: CRLF line ends, Windows paths, here relative to the file.
const char kStore[] =
    "[Other]\r\nadd01=C:\\Elsewhere\\x.exe\r\nwinver=1\r\nout=C:\\x.exe\r\n"
    "[Demo]\r\n"
    "add01=input\\Demo.exe\r\n"
    "add02=input\\sub\\readme.txt\r\n"
    "webcaption=\"Demo web site\"\r\n"
    "webURL=  http://example.test/demo  \r\n"
    "agreement=texts\\license.txt\r\n"
    "info=\r\n"
    "winver=896\r\n"
    "out=out\\DemoSetup.exe\r\n"
    "[CONFIG]\r\nlast=Demo\r\n";

// The section [Other] stands first and holds the same keys with other values, so a lookup that did
// not stay within the chosen section would show up in the inputs, the mask or the output path. The
// project is asked for as "demo" and found as [Demo], so case does not matter in the search.
TEST_F(CommandTest, StoreSectionWithBackslashesAndRelativePaths) {
    std::string project = m_folder + "repo/";
    // The folder "out" is not made here: the command has to create the output's folder itself.
    ASSERT_EQ(0, system(("mkdir -p " + project + "input/sub " + project + "texts").c_str()));
    ASSERT_TRUE(native::Write(project + "CreateSetup.ini", kStore));
    ASSERT_TRUE(native::Write(project + "input/Demo.exe", "MZ program"));
    ASSERT_TRUE(native::Write(project + "input/sub/readme.txt", "read me\r\n"));
    ASSERT_TRUE(native::Write(project + "texts/license.txt", "License\r\nterms"));
    // Outcome from elsewhere: the paths are the project file's, not the current folder's.
    ASSERT_EQ(0, chdir("/"));

    Outcome run = Tarnwick({"build", "--store", project + "CreateSetup.ini", "--project", "demo"});
    ASSERT_EQ(0, run.code) << run.err;
    std::string output = project + "out/DemoSetup.exe";
    // The sizes are those of the inputs, 10 bytes for "MZ program" and 9 for "read me" with its
    // CRLF. The installer's size is read from the file just written, since it depends on the image
    // and the compression.
    EXPECT_EQ("added " + project + "input/Demo.exe as Demo.exe (10 bytes)\n"
              "added " + project + "input/sub/readme.txt as readme.txt (9 bytes)\n"
              "wrote " + output + ": 2 files, " +
                  std::to_string(native::Read(output).size()) + " bytes\n",
              run.out);
    std::vector<native::Entry> entries;
    ASSERT_TRUE(native::ReadPackage(output, entries));
    // Three entries for two inputs, as the record comes first; FileCount below counts the inputs
    // without it and is 2.
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("file.dat", entries[0].name);
    EXPECT_EQ("Demo.exe", entries[1].name);
    EXPECT_EQ("MZ program", entries[1].content);
    EXPECT_EQ("readme.txt", entries[2].name);
    PackageConfig config = ConfigOf(entries);
    EXPECT_TEXT_EQ("demo", config.ProductName.c_str()) << "the name as --project gives it";
    // The store's quotes around the caption and the blanks around the URL are gone, and the
    // license is the text of the file, not its path.
    EXPECT_TEXT_EQ("Demo web site", config.WebCaption.c_str());
    EXPECT_TEXT_EQ("http://example.test/demo", config.WebUrl.c_str());
    EXPECT_TEXT_EQ("License\r\nterms", config.LicenseText.c_str());
    EXPECT_TEXT_EQ("", config.InfoText.c_str());
    // The store's decimal 896 is 0x380: XP, 2K3 and Vista.
    EXPECT_EQ(896, config.TargetOsMask);
    EXPECT_EQ(2u, config.FileCount);
}

// Each option replaces one value and leaves the others to the store, so the URL and the license
// still come from there. --add replaces the whole list instead of adding to it: input\Demo.exe is
// never created in this test, and a build that still wanted it would fail. An empty --web-caption
// counts as given and clears the caption instead of falling back to the store's.
TEST_F(CommandTest, OptionsBesideTheStoreReplaceItsValues) {
    ASSERT_TRUE(native::Write("CreateSetup.ini", kStore));
    ASSERT_TRUE(native::Write("only.txt", "only"));
    ASSERT_TRUE(native::Write("info.txt", "Info"));
    ASSERT_EQ(0, mkdir("texts", 0777));
    ASSERT_TRUE(native::Write("texts/license.txt", "License"));  // the store's, kept
    Outcome run = Tarnwick({"build", "--store", "CreateSetup.ini", "--project", "Demo", "--quiet",
                        "--add", "only.txt", "--name", "Renamed", "--web-caption", "",
                        "--info", "info.txt", "--windows", "xp", "--output", "mine.exe"});
    ASSERT_EQ(0, run.code) << run.err;
    EXPECT_EQ("", run.out) << "--quiet";
    std::vector<native::Entry> entries;
    ASSERT_TRUE(native::ReadPackage(m_folder + "mine.exe", entries));
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("only.txt", entries[1].name);
    PackageConfig config = ConfigOf(entries);
    EXPECT_TEXT_EQ("Renamed", config.ProductName.c_str());
    EXPECT_TEXT_EQ("", config.WebCaption.c_str());
    EXPECT_TEXT_EQ("http://example.test/demo", config.WebUrl.c_str());
    EXPECT_TEXT_EQ("Info", config.InfoText.c_str());
    EXPECT_EQ(0x80, config.TargetOsMask);
}

TEST_F(CommandTest, MissingKeysReadAsTheBuildersDefaults) {
    // The numbers are read upwards until one is missing, so add03 is never reached; skipped.txt
    // does not exist, and a build that read it would fail. The bare LF line ends are accepted as
    // well as the CRLF of kStore.
    ASSERT_TRUE(native::Write("p.ini", "[Tool]\nadd01=a.txt\nadd03=skipped.txt\nout=t.exe\n"));
    ASSERT_TRUE(native::Write("a.txt", "a"));
    Outcome run = Tarnwick({"build", "--store", "p.ini", "--project", "Tool"});
    ASSERT_EQ(0, run.code) << run.err;
    std::vector<native::Entry> entries;
    ASSERT_TRUE(native::ReadPackage(m_folder + "t.exe", entries));
    ASSERT_EQ(2u, entries.size()) << "the missing add02 ends the list";
    PackageConfig config = ConfigOf(entries);
    // The default caption is made from the project's name, "Tool". A missing winver gives 0,
    // unlike a build without a store, which the next test covers.
    EXPECT_TEXT_EQ("Tool web site", config.WebCaption.c_str());
    EXPECT_TEXT_EQ("< web site URL >", config.WebUrl.c_str());
    EXPECT_EQ(0, config.TargetOsMask);
}

TEST_F(CommandTest, WithoutAStoreEveryVersionBoxIsTheDefault) {
    ASSERT_TRUE(native::Write("a.txt", "a"));
    ASSERT_EQ(0, Tarnwick({"build", "--name", "A", "--add", "a.txt", "--output", "a.exe"}).code);
    std::vector<native::Entry> entries;
    ASSERT_TRUE(native::ReadPackage(m_folder + "a.exe", entries));
    // The sum of the bits of all labels in WindowsListsGiveTheBuildersBits: 0x7 + 0x70 + 0x380 +
    // 0x7C00 = 0x7FF7. Bit 0x8 has no label and stays clear.
    EXPECT_EQ(0x7FF7, ConfigOf(entries).TargetOsMask);
    EXPECT_TEXT_EQ("", ConfigOf(entries).WebUrl.c_str());
}

// ---- Failures -------------------------------------------------------------------------

enum Afterwards { OUTPUT_ABSENT, OUTPUT_AS_IT_WAS, FOLDER_STILL_THERE };

struct FailureCase {
    const char* label;
    std::vector<std::string> args;   // after "build"; %f is the test's folder
    const char* epoch;
    int code;
    const char* message;             // %f is the test's folder
    Afterwards afterwards;
};

// Some rows rely on what the test body prepares. in.txt holds just the word "input", so as a store
// it is readable but has no section. "sub:" ends in a colon, which counts as the end of a folder
// part and leaves no file name. in.txt is a file, so no folder can be made below it. The messages
// name inputs as they were given, but the output by its full path even when it was given relative.
const FailureCase kFailures[] = {
    {"no output path", {"--name", "A", "--add", "in.txt"}, "1",
     2, "You need to enter in an Output path (full path name and file name).", OUTPUT_AS_IT_WAS},
    {"no input file", {"--name", "A", "--output", "setup.exe"}, "1",
     2, "Please enter at least one input file name", OUTPUT_AS_IT_WAS},
    {"no name", {"--add", "in.txt", "--output", "setup.exe"}, "1",
     2, "--name is needed without --store", OUTPUT_AS_IT_WAS},
    {"missing project file", {"--store", "none.ini", "--project", "A", "--output", "setup.exe"},
     "1", 2, "cannot read the project file none.ini", OUTPUT_AS_IT_WAS},
    {"missing project", {"--store", "in.txt", "--project", "A", "--output", "setup.exe"},
     "1", 2, "no project A in in.txt", OUTPUT_AS_IT_WAS},
    {"bad SOURCE_DATE_EPOCH", {"--name", "A", "--add", "in.txt", "--output", "setup.exe"},
     "yesterday", 2, "SOURCE_DATE_EPOCH is not a number of seconds since 1970: yesterday",
     OUTPUT_AS_IT_WAS},
    {"input missing", {"--name", "A", "--add", "gone.txt", "--output", "setup.exe"}, "1",
     1, "Could not read input file gone.txt.", OUTPUT_AS_IT_WAS},
    {"input folder missing", {"--name", "A", "--add", "%fgone/", "--output", "setup.exe"}, "1",
     1, "Could not read input folder %fgone.", OUTPUT_AS_IT_WAS},
    {"input without file name", {"--name", "A", "--add", "%fsub:", "--output", "setup.exe"}, "1",
     1, "Could not add input file %fsub:: its path ends without a file name.", OUTPUT_AS_IT_WAS},
    {"output folder cannot be made", {"--name", "A", "--add", "in.txt", "--output",
     "in.txt/sub/setup.exe"}, "1", 1, "Could not create directory %fin.txt/sub/setup.exe.",
     OUTPUT_ABSENT},
    {"output is a folder", {"--name", "A", "--add", "in.txt", "--output", "sub"}, "1",
     1, "Could not create output file %fsub", FOLDER_STILL_THERE},
};

// Replaces each "%f" and copies the rest, including a '%' that is last or has another letter after
// it. With the folder "/t/", "%fgone/" becomes "/t/gone/". The inserted folder is not searched
// again.
std::string Expand(const std::string& text, const std::string& folder) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'f') { result += folder; ++i; }
        else result += text[i];
    }
    return result;
}

class CommandFailureTest : public CommandTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CommandFailureTest, SaysWhatFailedAndLeavesNoInstaller) {
    const FailureCase& c = GetParam();
    ASSERT_TRUE(native::Write("in.txt", "input"));
    ASSERT_EQ(0, mkdir("sub", 0777));
    // The three states need different paths: the old setup.exe, the folder "sub", or, set below,
    // the path under in.txt that must never come to exist.
    std::string output = c.afterwards == FOLDER_STILL_THERE ? m_folder + "sub" : m_folder + "setup.exe";
    if (c.afterwards != FOLDER_STILL_THERE) {
        // An earlier installer is put in place, so that the test can tell a build that left it
        // alone from one that emptied, replaced or deleted it before failing.
        ASSERT_TRUE(native::Write("setup.exe", "old"));
    }
    if (c.afterwards == OUTPUT_ABSENT) output = m_folder + "in.txt/sub/setup.exe";

    std::vector<std::string> args = {"build"};
    for (const std::string& a : c.args) args.push_back(Expand(a, m_folder));
    Outcome run = Tarnwick(args, c.epoch);
    EXPECT_EQ(c.code, run.code) << c.label;
    // The whole error stream is compared, so a second message after the first would fail the test
    // too.
    EXPECT_EQ("tarnwick: " + Expand(c.message, m_folder) + "\n", run.err) << c.label;
    // Lines that begin with "added" may already be out when a later step fails, so the output need
    // not be empty; it just must not claim that an installer was written.
    EXPECT_EQ(std::string::npos, run.out.find("wrote")) << c.label;
    switch (c.afterwards) {
    case OUTPUT_ABSENT: EXPECT_FALSE(native::Exists(output)) << c.label; break;
    case OUTPUT_AS_IT_WAS: EXPECT_EQ("old", native::Read(output)) << c.label; break;
    case FOLDER_STILL_THERE: {
        struct stat status;
        EXPECT_TRUE(stat(output.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) << c.label;
        break;
    }
    }
}

// Test names may hold letters, digits and underscores, so "no input file" becomes "no_input_file".
// The labels must stay different after this change, since gtest refuses duplicate names. The cast
// is needed because isalnum is undefined for negative char values.
std::string CaseName(const ::testing::TestParamInfo<FailureCase>& info) {
    std::string name;
    for (const char* p = info.param.label; *p; ++p) name += isalnum((unsigned char)*p) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Failures, CommandFailureTest, ::testing::ValuesIn(kFailures), CaseName);

TEST_F(CommandTest, APackageOfOneByteBeyondTheLargestResourceGoesAfterTheImage) {
    // A stored input of known size shows what the rest of the archive costs; the input
    // that brings the archive to 9,999,999 bytes stays inside the image (the relocations
    // follow it), one byte more is appended and ends the file.
    auto Input = [](size_t size) {
        std::string bytes(size, 0);
        // A fixed pattern of varying bytes, the same for each run.
        for (size_t i = 0; i < size; ++i) bytes[i] = (char)(i * 2654435761u >> 11);
        return bytes;
    };
    // The end record of a ZIP archive without a comment is 22 bytes long and begins with PK\5\6.
    // Finding it exactly 22 bytes before the end of the file means that nothing follows the
    // archive. The length 4 is given explicitly to take in the four signature bytes.
    auto EndsWithTheArchive = [](const std::string& installer) {
        return installer.size() > 22
            && installer.compare(installer.size() - 22, 4, std::string("PK\5\6", 4)) == 0;
    };
    std::vector<std::string> args = {"build", "--name", "A", "--add", "big.zip", "--output",
                                     "setup.exe", "--quiet"};
    ASSERT_TRUE(native::Write("big.zip", Input(1000)));
    ASSERT_EQ(0, Tarnwick(args).code);
    std::string installer = native::Read("setup.exe");
    // In this small build the archive lies inside the image, so its end record has to be searched
    // for; searching from the back finds the last match.
    size_t end = installer.rfind(std::string("PK\5\6", 4));
    ASSERT_NE(std::string::npos, end);
    const unsigned char* record = (const unsigned char*)installer.data() + end;
    // The archive's length is the size of its central directory (offset 12), plus where that
    // directory starts (offset 16), plus the 22 bytes of the end record. Both fields are
    // little-endian; three of their four bytes are enough below 16 MB.
    size_t size = (record[12] | record[13] << 8 | record[14] << 16) +
                  (record[16] | record[17] << 8 | record[18] << 16) + 22;
    // If the first archive had 1400 bytes, 400 of them would be overhead, and largest would be
    // 1000 + 9,998,599 = 9,999,599, which with the 400 makes 9,999,999. This holds because the
    // input is stored, so the archive grows byte for byte, and because its name and the options
    // stay the same.
    size_t largest = 1000 + (10000000 - 1 - size);

    ASSERT_TRUE(native::Write("big.zip", Input(largest)));
    Outcome fits = Tarnwick(args);
    EXPECT_EQ(0, fits.code) << fits.err;
    installer = native::Read("setup.exe");
    EXPECT_FALSE(EndsWithTheArchive(installer));
    ASSERT_TRUE(native::Write("big.zip", Input(largest + 1)));
    Outcome beyond = Tarnwick(args);
    EXPECT_EQ(0, beyond.code) << beyond.err;
    installer = native::Read("setup.exe");
    EXPECT_TRUE(EndsWithTheArchive(installer));
    // The archive alone has 10,000,000 bytes here, and the image comes on top.
    EXPECT_GT(installer.size(), 10000000u);
    EXPECT_FALSE(native::Exists("setup.exe.partial"));
}

// ---- Times and attributes -----------------------------------------------------------------

TEST_F(CommandTest, TimesAndAttributesOfTheInputs) {
    ASSERT_TRUE(native::Write("old.txt", "old"));
    // Modification time first, then access time, about three days later, so the checks can tell
    // them apart. The 7 seconds are odd on purpose of the check: DOS times count in steps of two
    // seconds and keep 3, while the other times stay exact.
    native::SetTimes("old.txt", 1262304007, 1262563201);
    ASSERT_TRUE(native::Write("new.txt", "new"));
    // Both times lie after the epoch of 1700000000 and have to be brought down to it.
    native::SetTimes("new.txt", 1800000000, 1800000100);
    ASSERT_TRUE(native::Write("locked.txt", "locked"));
    ASSERT_EQ(0, chmod("locked.txt", 0444));
    ASSERT_TRUE(native::Write(".hidden", "hidden"));
    std::vector<std::string> args = {"build", "--name", "A", "--add", "old.txt", "--add",
        "new.txt", "--add", "locked.txt", "--add", ".hidden", "--output", "setup.exe"};

    // With SOURCE_DATE_EPOCH: the record at the epoch, nothing later, access and creation
    // times as the modification time.
    ASSERT_EQ(0, Tarnwick(args, "1700000000").code);
    std::vector<native::Entry> entries;
    ASSERT_TRUE(native::ReadPackage(m_folder + "setup.exe", entries));
    ASSERT_EQ(5u, entries.size());
    EXPECT_EQ((std::vector<uint32_t>{1700000000, 1700000000, 1700000000}), entries[0].times);
    EXPECT_EQ((std::vector<uint32_t>{1262304007, 1262304007, 1262304007}), entries[1].times);
    EXPECT_EQ((std::vector<uint32_t>{1700000000, 1700000000, 1700000000}), entries[2].times);
    // 2010-01-01 00:00:07 UTC, whatever the zone of the machine.
    EXPECT_EQ((30u << 9 | 1 << 5 | 1) << 16 | 3u, entries[1].dosDate);
    EXPECT_EQ(0x0B17u, entries[1].versionMadeBy);
    // The upper 16 bits are the Unix mode, the low byte the DOS attributes. 0x8180 is a regular
    // file its owner may read and write, 0x8100 one the owner may just read; the rights of group
    // and others are left out, even for the file set to 0444. The name's leading dot is what gives
    // .hidden the hidden bit.
    EXPECT_EQ(0x81800020ul, entries[1].externalAttributes) << "archive, owner may write";
    EXPECT_EQ(0x81000021ul, entries[3].externalAttributes) << "read-only";
    EXPECT_EQ(0x81800022ul, entries[4].externalAttributes) << "hidden";
    EXPECT_EQ(0x80000000ul, entries[0].externalAttributes);
    EXPECT_EQ(95u, entries[1].method) << "LZMA unless told otherwise";

    // Without it: the record at 1980-01-01, the inputs' own times (set again, since the
    // first build's reading changed the access times).
    native::SetTimes("old.txt", 1262304007, 1262563201);
    ASSERT_EQ(0, Tarnwick(args, 0).code);
    ASSERT_TRUE(native::ReadPackage(m_folder + "setup.exe", entries));
    EXPECT_EQ(315532800u, entries[0].times[0]);
    EXPECT_EQ(1262304007u, entries[1].times[0]);
    // Without an epoch the access time is kept as it is, and new.txt below keeps a time later than
    // 1700000000.
    EXPECT_EQ(1262563201u, entries[1].times[1]);
    EXPECT_EQ(1800000000u, entries[2].times[0]);
}

TEST_F(CommandTest, TwoRunsWriteTheSameBytes) {
    ASSERT_TRUE(native::Write("a.txt", std::string(3000, 'a')));
    ASSERT_TRUE(native::Write("b.zip", "PK stored"));
    std::vector<std::string> args = {"build", "--name", "A", "--add", "a.txt", "--add", "b.zip",
                                     "--output", "one.exe", "--quiet"};
    ASSERT_EQ(0, Tarnwick(args).code);
    // Lets the clock move on, so a current time in seconds written into the package would make the
    // two files differ.
    sleep(1);
    // Element 8 is the value after --output. The output's own name must not find its way into the
    // bytes either.
    args[8] = "two.exe";
    ASSERT_EQ(0, Tarnwick(args).code);
    std::string one = native::Read("one.exe"), two = native::Read("two.exe");
    // Two files that could not be read would compare equal, so an empty result is ruled out first.
    EXPECT_FALSE(one.empty());
    EXPECT_TRUE(one == two);
}

}  // namespace
