/*
 * Holds the file name rule to tables of names and the verdict each must get. Raw bytes go through
 * the package decoder first and only the decoded characters are judged, so one byte string may
 * pass in one code page and fail in another. Further tests cover cutting a name out of a path,
 * finding two names that mean one file, and turning an entry name into a relative path whose parts
 * are all checked. Verdicts for code page 932 are compared only where the process runs in it.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <windows.h>

#include <string>

#include "framework/CodePage.h"
#include "package/FileNameRule.h"
#include "package/PackageText.h"
#include "tests/text/TestText.h"

namespace {

// The name of an entry as the installer reads it from the package: the bytes decoded by
// the entry's bit 11 (UTF-8) or in an ANSI code page, then judged by the rule. A name that
// does not decode at all is a broken character.
FileNameProblem Judge(const std::string& bytes, unsigned flags, const AnsiCodePage& codePage) {
    // Without a buffer the decoder only counts UTF-16 units, and a negative count means the bytes
    // do not decode. An empty name counts 0 and goes on to the rule, which has its own verdict for
    // it.
    int units = DecodePackageText(bytes.data(), (int)bytes.size(), flags, codePage, 0, 0);
    if (units < 0) return FILE_NAME_BAD_CHARACTER;
    String name;
    WideChar* buffer = name.GetBuffer(units);
    DecodePackageText(bytes.data(), (int)bytes.size(), flags, codePage, buffer, units);
    name.ReleaseBuffer(units);
    return CheckFileName(name);
}

bool InCodePage932() { return ::GetACP() == 932; }

// "表示.txt" and "ソフト.txt" in code page 932: 表 is 95 5C, ソ is 83 5C.
#define HYOJI "\x95\x5C\x8E\xA6"
// 5C is also the backslash. Read one byte at a time, these names fall apart into folder and file;
// read in pairs, 5C is merely the second half of a character. As macros they join with a following
// literal such as ".txt".
#define SOFUTO "\x83\x5C\x83\x74\x83\x67"

struct NameCase {
    const char* name;
    FileNameProblem singleByte;   // read in Windows-1252
    FileNameProblem shiftJis;     // read in code page 932 (the Japanese run only)
};

// Several rows mark the edge of a rule. Device numbers run from 1 to 9, so COM0 and LPT10.txt are
// plain names. An extension does not free a device name, nor does a blank before the dot, as in
// "nul .txt". The last byte of "cut\x83" is a whole character in Windows-1252 but a lead byte
// without its trail byte in 932.
const NameCase kAnsiNames[] = {
    {"readme.txt", FILE_NAME_OK, FILE_NAME_OK},
    {"console.txt", FILE_NAME_OK, FILE_NAME_OK},
    {"a.b.txt", FILE_NAME_OK, FILE_NAME_OK},
    {"nul_", FILE_NAME_OK, FILE_NAME_OK},
    {"COM0", FILE_NAME_OK, FILE_NAME_OK},
    {"LPT10.txt", FILE_NAME_OK, FILE_NAME_OK},
    {".profile", FILE_NAME_OK, FILE_NAME_OK},
    {"a b", FILE_NAME_OK, FILE_NAME_OK},
    {"\xE9t\xE9.txt", FILE_NAME_OK, FILE_NAME_OK},  // in 932 two other characters
    {HYOJI ".txt", FILE_NAME_FOLDER_PART, FILE_NAME_OK},
    {SOFUTO ".txt", FILE_NAME_FOLDER_PART, FILE_NAME_OK},
    {"", FILE_NAME_EMPTY, FILE_NAME_EMPTY},
    {"..\\escaped.txt", FILE_NAME_FOLDER_PART, FILE_NAME_FOLDER_PART},
    {"sub/escaped.txt", FILE_NAME_FOLDER_PART, FILE_NAME_FOLDER_PART},
    {"C:escaped.txt", FILE_NAME_FOLDER_PART, FILE_NAME_FOLDER_PART},
    {"file.txt:stream", FILE_NAME_FOLDER_PART, FILE_NAME_FOLDER_PART},
    {"a<b", FILE_NAME_BAD_CHARACTER, FILE_NAME_BAD_CHARACTER},
    {"a>b", FILE_NAME_BAD_CHARACTER, FILE_NAME_BAD_CHARACTER},
    {"a\"b", FILE_NAME_BAD_CHARACTER, FILE_NAME_BAD_CHARACTER},
    {"a|b", FILE_NAME_BAD_CHARACTER, FILE_NAME_BAD_CHARACTER},
    {"what?.txt", FILE_NAME_BAD_CHARACTER, FILE_NAME_BAD_CHARACTER},
    {"*.txt", FILE_NAME_BAD_CHARACTER, FILE_NAME_BAD_CHARACTER},
    {"tab\there", FILE_NAME_BAD_CHARACTER, FILE_NAME_BAD_CHARACTER},
    {"\x1F", FILE_NAME_BAD_CHARACTER, FILE_NAME_BAD_CHARACTER},
    {"cut\x83", FILE_NAME_OK, FILE_NAME_BAD_CHARACTER},
    {".", FILE_NAME_ONLY_DOTS, FILE_NAME_ONLY_DOTS},
    {"..", FILE_NAME_ONLY_DOTS, FILE_NAME_ONLY_DOTS},
    {"...", FILE_NAME_ONLY_DOTS, FILE_NAME_ONLY_DOTS},
    {"t.txt.", FILE_NAME_TRAILING_DOT_OR_BLANK, FILE_NAME_TRAILING_DOT_OR_BLANK},
    {"a.txt ", FILE_NAME_TRAILING_DOT_OR_BLANK, FILE_NAME_TRAILING_DOT_OR_BLANK},
    {"CON", FILE_NAME_DEVICE, FILE_NAME_DEVICE},
    {"con", FILE_NAME_DEVICE, FILE_NAME_DEVICE},
    {"Prn.log", FILE_NAME_DEVICE, FILE_NAME_DEVICE},
    {"AUX", FILE_NAME_DEVICE, FILE_NAME_DEVICE},
    {"nul.txt", FILE_NAME_DEVICE, FILE_NAME_DEVICE},
    {"NUL.tar.gz", FILE_NAME_DEVICE, FILE_NAME_DEVICE},
    {"nul .txt", FILE_NAME_DEVICE, FILE_NAME_DEVICE},
    {"COM1", FILE_NAME_DEVICE, FILE_NAME_DEVICE},
    {"com9.dll", FILE_NAME_DEVICE, FILE_NAME_DEVICE},
    {"LPT1", FILE_NAME_DEVICE, FILE_NAME_DEVICE},
    {"lpt9.txt", FILE_NAME_DEVICE, FILE_NAME_DEVICE},
};

class AnsiNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(AnsiNameTest, JudgesTheNameByTheCharactersOfItsCodePage) {
    const NameCase& c = GetParam();
    EXPECT_EQ(Judge(c.name, 0, Windows1252CodePage()), c.singleByte) << c.name;
    if (InCodePage932()) EXPECT_EQ(Judge(c.name, 0, SystemAnsiCodePage()), c.shiftJis) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Names, AnsiNameTest, ::testing::ValuesIn(kAnsiNames));

// Names under bit 11: UTF-8, decoded strictly.
struct Utf8Case {
    const char* what;
    const char* name;
    FileNameProblem problem;
};

// Literals are split before "e" and "b" because a hex escape would swallow those letters as
// further digits. C0 AF is "/" spelled in two bytes, which a lax decoder would turn into a
// separator after the fact. ED A0 BC spells the lone surrogate D83C, and E8 AA lacks the third
// byte its lead announces.
const Utf8Case kUtf8Names[] = {
    {"German", "Gr\xC3\xBC\xC3\x9F" "e.txt", FILE_NAME_OK},
    {"Japanese", "\xE8\xAA\xAC\xE6\x98\x8E.txt", FILE_NAME_OK},
    {"Greek", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.dll", FILE_NAME_OK},
    {"emoji, a surrogate pair", "emoji \xF0\x9F\x8E\x89.txt", FILE_NAME_OK},
    {"ソ, whose Shift-JIS trail byte is a backslash", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.txt",
     FILE_NAME_OK},
    {"fullwidth solidus is no separator", "a\xEF\xBC\x8F" "b", FILE_NAME_OK},
    {"invalid UTF-8", "Gr\xFC\xDF" "e.txt", FILE_NAME_BAD_CHARACTER},
    {"overlong slash", "a\xC0\xAF" "b", FILE_NAME_BAD_CHARACTER},
    {"encoded surrogate", "a\xED\xA0\xBC.txt", FILE_NAME_BAD_CHARACTER},
    {"cut character", "a\xE8\xAA", FILE_NAME_BAD_CHARACTER},
    {"device before a dot", "CON.\xE8\xAA\xAC", FILE_NAME_DEVICE},
    {"trailing ideographic blank is kept", "a\xE3\x80\x80", FILE_NAME_OK},
    {"trailing blank after a character", "\xC3\xA9 ", FILE_NAME_TRAILING_DOT_OR_BLANK},
};

// The code page passed here must play no part under the UTF-8 flag: in Windows-1252 the bytes of
// the "invalid UTF-8" row would read as a good German name and pass.
TEST(Utf8NameTest, JudgesTheDecodedName) {
    for (const Utf8Case& c : kUtf8Names)
        EXPECT_EQ(Judge(c.name, ZIP_FLAG_UTF8, Windows1252CodePage()), c.problem) << c.what;
}

TEST(FileNameRule, ANameOf259UnitsIsTheLongestAndSurrogatesMustPair) {
    EXPECT_EQ(CheckFileName(std::string(259, 'n').c_str()), FILE_NAME_OK);
    EXPECT_EQ(CheckFileName(std::string(260, 'n').c_str()), FILE_NAME_TOO_LONG);
    String japanese;
    // The limit counts UTF-16 units, so a name three times as long in bytes still fits.
    for (int i = 0; i < 259; ++i) japanese += (WideChar)0x8AAC;   // 777 bytes in UTF-8
    EXPECT_EQ(CheckFileName(japanese), FILE_NAME_OK);
    // D83C and DF89 form one character, U+1F389, only in that order. Either half alone, or the two
    // swapped, is a broken character.
    const WideChar lead[] = {'a', 0xD83C, 0}, trail[] = {0xDF89, 'a', 0},
                   reversed[] = {0xDF89, 0xD83C, 0}, pair[] = {0xD83C, 0xDF89, 0};
    EXPECT_EQ(CheckFileName(lead), FILE_NAME_BAD_CHARACTER);
    EXPECT_EQ(CheckFileName(trail), FILE_NAME_BAD_CHARACTER);
    EXPECT_EQ(CheckFileName(reversed), FILE_NAME_BAD_CHARACTER);
    EXPECT_EQ(CheckFileName(pair), FILE_NAME_OK);
}

TEST(FileNameRule, TheEntryNameOfAPathIsCutByCharacters) {
    // A backslash, a slash and the colon of a drive each end the folder part. "D:data.bin" has no
    // other separator, so the colon alone must cut it.
    EXPECT_TEXT_EQ(EntryNameFromPath("C:\\a\\\xE8\xA1\xA8\xE7\xA4\xBA.txt"),
                   "\xE8\xA1\xA8\xE7\xA4\xBA.txt");
    // In code page 932 both the folder and the file name hold a 5C byte, so a search by bytes
    // there would cut inside a character.
    EXPECT_TEXT_EQ(EntryNameFromPath("C:\\\xE3\x82\xBD\\\xE3\x82\xBD.exe"), "\xE3\x82\xBD.exe");
    EXPECT_TEXT_EQ(EntryNameFromPath("D:data.bin"), "data.bin");
    EXPECT_TEXT_EQ(EntryNameFromPath("C:/Work/x.txt"), "x.txt");
}

struct SameCase {
    const char* what;
    const char* first;    // UTF-8
    const char* second;
    bool same;
};

// As Windows compares file names: every script's simple upper case, no normalisation.
const SameCase kSame[] = {
    {"the same", "dup.txt", "dup.txt", true},
    {"ASCII case", "Case.txt", "case.TXT", true},
    {"Latin-1", "\xC3\xA9t\xC3\xA9.txt", "\xC3\x89T\xC3\x89.TXT", true},
    {"Latin Extended", "\xC5\x82\xC3\xB3" "d\xC5\xBA", "\xC5\x81\xC3\x93" "D\xC5\xB9", true},
    {"Greek", "\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",
     "\xCE\x95\xCE\x9B\xCE\x9B\xCE\x97\xCE\x9D\xCE\x99\xCE\x9A\xCE\x86", true},
    {"Cyrillic", "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt", "\xD0\xA4\xD0\x90\xD0\x99\xD0\x9B.TXT",
     true},
    {"Armenian", "\xD5\xA1", "\xD4\xB1", true},
    {"fullwidth Latin", "\xEF\xBD\x81", "\xEF\xBC\xA1", true},
    {"different names", "a.txt", "b.txt", false},
    {"a longer name", "a.txt", "a.txt.bak", false},
    {"accent is a character", "e.txt", "\xC3\xA9.txt", false},
    {"composed and decomposed", "Caf\xC3\xA9", "Cafe\xCC\x81", false},
    {"dotless i is not I", "\xC4\xB1", "I", false},
    {"sharp s is not SS", "stra\xC3\x9F" "e", "STRASSE", false},
    {"Japanese kana of two sizes", "\xE3\x81\x82", "\xE3\x81\x81", false},
};

TEST(FileNameSet, FindsTwoNamesOfOneFileAsWindowsComparesThem) {
    for (const SameCase& c : kSame) {
        SCOPED_TRACE(c.what);
        FileNameSet names;
        // Takes position 0, so a second name that matches c.first has to answer 1, while -1 means
        // the name was new.
        EXPECT_EQ(names.Add("other.bin"), -1);
        EXPECT_EQ(names.Add(c.first), -1);
        EXPECT_EQ(names.Add(c.second), c.same ? 1 : -1);
    }
}

// Run in a prefix whose code page is 932 (see CMakeLists.txt): an old package's names are
// read in it, double-byte characters whole.
TEST(FileNameRule, TheSystemCodePageOf932AcceptsJapaneseNames) {
    const char* expected = getenv("TARNWICK_EXPECT_ACP");
    if (!expected) GTEST_SKIP() << "no code page asked for";
    // Stops the test when the prefix runs in another code page than the one asked for. The table
    // test above merely leaves out its 932 column in that case, so a wrongly set up prefix shows
    // up here.
    ASSERT_EQ(::GetACP(), (UINT)atoi(expected));
    EXPECT_EQ(Judge(HYOJI ".txt", 0, SystemAnsiCodePage()), FILE_NAME_OK);
    EXPECT_EQ(Judge(SOFUTO ".txt", 0, SystemAnsiCodePage()), FILE_NAME_OK);
}

}  // namespace

// An entry's name as the relative path the installer writes: "/" between the parts, a
// folder's ending in "/"; every part held to the rule, so that nothing lands outside the
// destination.
TEST(EntryPath, EveryPartIsAPlainNameBelowTheDestination) {
    // Conversion and judgement are separate steps: "a/../../x" converts, and only the check
    // refuses it. A closing slash is dropped and reported through the folder flag, so
    // "Demo/empty/" gives "Demo\empty" and true, while "/" leaves an empty path. A backslash
    // already in the entry name fails the conversion, since afterwards it could not be told from a
    // separator.
    struct { const char* name; bool converts; const char* path; bool folder; FileNameProblem problem; } cases[] = {
        {"Demo/platforms/qwindows.dll", true, "Demo\\platforms\\qwindows.dll", false, FILE_NAME_OK},
        {"Demo/empty/", true, "Demo\\empty", true, FILE_NAME_OK},
        {"readme.txt", true, "readme.txt", false, FILE_NAME_OK},
        {"a/../../x", true, "a\\..\\..\\x", false, FILE_NAME_ONLY_DOTS},
        {"./x", true, ".\\x", false, FILE_NAME_ONLY_DOTS},
        {"/x", true, "\\x", false, FILE_NAME_EMPTY},
        {"a//x", true, "a\\\\x", false, FILE_NAME_EMPTY},
        {"/", true, "", true, FILE_NAME_EMPTY},
        {"C:/x", true, "C:\\x", false, FILE_NAME_FOLDER_PART},
        {"a/con/x", true, "a\\con\\x", false, FILE_NAME_DEVICE},
        {"a\\x", false, "", false, FILE_NAME_EMPTY},
    };
    for (const auto& c : cases) {
        String path;
        bool folder = false;
        EXPECT_EQ(c.converts, WindowsPathFromEntryName(c.name, path, folder)) << c.name;
        // Without a conversion there is no path to judge, so the remaining columns of such a row
        // are not compared.
        if (!c.converts) continue;
        EXPECT_TEXT_EQ(c.path, path) << c.name;
        EXPECT_EQ(c.folder, folder) << c.name;
        EXPECT_EQ(c.problem, CheckEntryPath(path)) << c.name;
    }
    // The limit holds for the path as a whole, separator included: 129 + 1 + 129 is 259 and fits,
    // while 130 + 1 + 129 is 260 and does not, though each part alone is short enough.
    EXPECT_EQ(FILE_NAME_OK, CheckEntryPath(String((std::string(129, 'a') + "\\" + std::string(129, 'b')).c_str())));
    EXPECT_EQ(FILE_NAME_TOO_LONG, CheckEntryPath(String((std::string(130, 'a') + "\\" + std::string(129, 'b')).c_str())));
}
