#include <gtest/gtest.h>

#include <stdlib.h>
#include <windows.h>

#include <string>

#include "package/FileNameRule.h"

namespace {

// Two code pages the rule must serve: a single-byte one, and one whose lead bytes are
// those of Shift-JIS (code page 932), where a trail byte may be 0x5C, the backslash.
bool NoLeadBytes(unsigned char) { return false; }
bool ShiftJisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
String AsciiUpper(const char* name) {
    std::string key = name;
    for (size_t i = 0; i < key.size(); ++i)
        if (key[i] >= 'a' && key[i] <= 'z') key[i] = (char)(key[i] - 32);
    return String(key.c_str());
}
const NameCodePage kSingleByte = {NoLeadBytes, AsciiUpper};
const NameCodePage kShiftJis = {ShiftJisLeadByte, AsciiUpper};

// "表示.txt" and "ソフト.txt" in code page 932: 表 is 95 5C, ソ is 83 5C.
#define HYOJI "\x95\x5C\x8E\xA6"
#define SOFUTO "\x83\x5C\x83\x74\x83\x67"

struct NameCase {
    const char* name;
    FileNameProblem singleByte;   // read in a single-byte code page
    FileNameProblem shiftJis;     // read in code page 932
};

const NameCase kNames[] = {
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

class FileNameRuleTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameRuleTest, JudgesTheNameByCharactersOfItsCodePage) {
    const NameCase& c = GetParam();
    EXPECT_EQ(CheckFileName(c.name, kSingleByte), c.singleByte) << c.name;
    EXPECT_EQ(CheckFileName(c.name, kShiftJis), c.shiftJis) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameRuleTest, ::testing::ValuesIn(kNames));

TEST(FileNameRule, ANameOf259BytesIsTheLongest) {
    EXPECT_EQ(CheckFileName(std::string(259, 'n').c_str(), kSingleByte), FILE_NAME_OK);
    EXPECT_EQ(CheckFileName(std::string(260, 'n').c_str(), kSingleByte), FILE_NAME_TOO_LONG);
}

TEST(FileNameRule, TheEntryNameOfAPathIsCutByCharacters) {
    EXPECT_STREQ(EntryNameFromPath("C:\\a\\" HYOJI ".txt", kShiftJis), HYOJI ".txt");
    EXPECT_STREQ(EntryNameFromPath("C:\\" SOFUTO "\\" SOFUTO ".exe", kShiftJis), SOFUTO ".exe");
    EXPECT_STREQ(EntryNameFromPath("C:\\a\\" HYOJI ".txt", kSingleByte), "\x8E\xA6.txt");
}

struct SameCase {
    const char* first;
    const char* second;
    bool same;
};

// As the running system compares file names (the default prefix: code page 1252).
const SameCase kSame[] = {
    {"dup.txt", "dup.txt", true},
    {"Case.txt", "case.TXT", true},
    {"\xE9t\xE9.txt", "\xC9T\xC9.TXT", true},   // été / ÉTÉ
    {"a.txt", "b.txt", false},
    {"a.txt", "a.txt.bak", false},
    {"e.txt", "\xE9.txt", false},
};

TEST(FileNameSet, FindsTwoNamesOfOneFileAsWindowsComparesThem) {
    if (::GetACP() != 1252) GTEST_SKIP() << "the names are written in code page 1252";
    for (size_t i = 0; i < sizeof kSame / sizeof kSame[0]; ++i) {
        const SameCase& c = kSame[i];
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        FileNameSet names(SystemCodePage());
        EXPECT_EQ(names.Add("other.bin"), -1);
        EXPECT_EQ(names.Add(c.first), -1);
        EXPECT_EQ(names.Add(c.second), c.same ? 1 : -1);
    }
}

// Run in a prefix whose code page is 932 (see CMakeLists.txt): the system's own code page
// steps over the double-byte characters.
TEST(FileNameRule, TheSystemCodePageOf932AcceptsJapaneseNames) {
    const char* expected = getenv("TARNWICK_EXPECT_ACP");
    if (!expected) GTEST_SKIP() << "no code page asked for";
    ASSERT_EQ(::GetACP(), (UINT)atoi(expected));
    EXPECT_EQ(CheckFileName(HYOJI ".txt", SystemCodePage()), FILE_NAME_OK);
    EXPECT_EQ(CheckFileName(SOFUTO ".txt", SystemCodePage()), FILE_NAME_OK);
    FileNameSet names(SystemCodePage());
    EXPECT_EQ(names.Add(HYOJI ".txt"), -1);
    EXPECT_EQ(names.Add(SOFUTO ".txt"), -1);
    EXPECT_EQ(names.Add(HYOJI ".TXT"), 0);
}

}  // namespace
