#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>

#include "framework/CodePage.h"
#include "framework/MakeSurePathExists.h"
#include "TestFiles.h"

namespace {

// Every folder below `folder` (which ends in a backslash), at any depth.
int CountFolders(const std::string& folder) {
    int count = 0;
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == ".." || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        count += 1 + CountFolders(folder + name + "\\");
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
    return count;
}

bool IsFolder(const std::string& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// %b stands for the case's own folder (no final backslash), %r for it without its drive.
std::string Expand(const char* pattern, const std::string& base) {
    std::string text;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 'b') { text += base; ++p; }
        else if (p[0] == '%' && p[1] == 'r') { text += base.substr(2); ++p; }
        else text += *p;
    }
    return text;
}

struct PathCase {
    const char* label;
    const char* path;
    bool isFilePath;
    const char* existingFolder;   // made before the call, or 0
    const char* existingFile;     // made before the call (relative to the case's folder), or 0
    bool result;
    const char* mustExist;        // a folder that exists afterwards (relative), or 0
    int folders;                  // folders below the case's folder afterwards
};

const PathCase kPaths[] = {
    {"file in a drive's root", "C:\\setup.exe", true, 0, 0, true, 0, 0},
    {"bare file name", "setup.exe", true, 0, 0, false, 0, 0},
    {"drive-relative file name", "C:setup.exe", true, 0, 0, false, 0, 0},
    {"forward slashes are no separators", "C:/Work/Out/setup.exe", true, "C:\\Work\\Out", 0,
     false, 0, 0},
    {"final backslash: every component a folder", "%b\\a\\b\\", true, 0, 0, true, "a\\b", 2},
    {"last component is the file", "%b\\a\\b", true, 0, 0, true, "a", 1},
    {"whole path a folder", "%b\\a\\b", false, 0, 0, true, "a\\b", 2},
    {"doubled backslash", "%b\\a\\\\b\\f.txt", true, 0, 0, true, "a\\b", 2},
    {"every folder exists", "%b\\x\\y\\f.txt", true, "%b\\x\\y", 0, true, "x\\y", 2},
    {"deep new path", "%b\\1\\2\\3\\4\\5\\f.txt", true, 0, 0, true, "1\\2\\3\\4\\5", 5},
    {"relative path", "rel\\sub\\f.txt", true, 0, 0, true, "rel\\sub", 2},
    {"rooted at the current drive", "%r\\x\\f.txt", true, 0, 0, true, "x", 1},
    {"a file stands where a folder is wanted", "%b\\blocker\\sub\\f.txt", true, 0, "blocker",
     false, 0, 0},
    {"the wanted folder is a file", "%b\\blocker\\f.txt", true, 0, "blocker", true, 0, 0},
    {"empty path", "", true, 0, 0, false, 0, 0},
    {"empty folder path", "", false, 0, 0, false, 0, 0},
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.label; }

class PathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTest, CreatesTheMissingFoldersAndSaysWhetherTheWantedOneExists) {
    const PathCase& c = GetParam();
    std::string folder = testfiles::FreshFolder(
        "path-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
        + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string base = folder.substr(0, folder.size() - 1);
    ASSERT_TRUE(::SetCurrentDirectoryA(folder.c_str()));
    if (c.existingFolder) {
        std::string existing = Expand(c.existingFolder, base);
        ASSERT_TRUE(MakeSurePathExists(existing.c_str(), false));
        ASSERT_TRUE(IsFolder(existing));
    }
    if (c.existingFile) {
        ASSERT_TRUE(testfiles::Write(folder + c.existingFile, "file"));
    }
    const int before = CountFolders(folder);

    std::string path = Expand(c.path, base);
    const std::string unchanged = path;
    EXPECT_EQ(MakeSurePathExists(path.c_str(), c.isFilePath), c.result) << path;
    EXPECT_EQ(path, unchanged);
    if (c.mustExist) {
        EXPECT_TRUE(IsFolder(folder + c.mustExist)) << c.mustExist;
    }
    EXPECT_EQ(CountFolders(folder), c.existingFolder ? before : c.folders);
    if (c.existingFile) {
        EXPECT_EQ(testfiles::Read(folder + c.existingFile), "file");
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PathTest, ::testing::ValuesIn(kPaths));

// 0x83 0x5C is one character of code page 932 whose second byte equals a backslash.
struct DoubleByteCase {
    const char* label;
    const char* path;   // relative to the case's folder
    bool dbcsResult;
    int dbcsFolders;
    bool singleByteResult;
    int singleByteFolders;
};

const DoubleByteCase kDoubleByte[] = {
    // In code page 932 "a\x83\x5C" "b" is one folder; a single-byte code page splits it.
    {"trail byte inside a folder name", "a\x83\x5C" "b\\f.txt", true, 1, true, 2},
    // The last backslash is the real one before the file name, not the trail byte.
    {"trail byte inside the file name", "dir\\a\x83\x5C" "f.txt", true, 1, true, 2},
};

class DoubleByteTest : public ::testing::TestWithParam<DoubleByteCase> {};

String AnsiText(const std::string& bytes) {
    String text;
    int units = SystemAnsiCodePage().toUtf16(bytes.data(), (int)bytes.size(), 0, 0, CONVERT_REPLACE);
    WideChar* buffer = text.GetBuffer(units);
    SystemAnsiCodePage().toUtf16(bytes.data(), (int)bytes.size(), buffer, units, CONVERT_REPLACE);
    text.ReleaseBuffer(units);
    return text;
}

TEST_P(DoubleByteTest, ATrailByteEqualToABackslashSplitsOnlyInASingleByteCodePage) {
    const DoubleByteCase& c = GetParam();
    const bool dbcs = ::IsDBCSLeadByte(0x83) != 0;
    std::string folder = testfiles::FreshFolder(
        std::string("dbcs-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The path as a program of the system's code page names it.
    std::string path = folder + c.path;
    EXPECT_EQ(MakeSurePathExists(AnsiText(path), true), dbcs ? c.dbcsResult : c.singleByteResult)
        << c.label << (dbcs ? " (double-byte)" : " (single-byte)");
    EXPECT_EQ(CountFolders(folder), dbcs ? c.dbcsFolders : c.singleByteFolders) << c.label;
}

void PrintTo(const DoubleByteCase& c, std::ostream* out) { *out << c.label; }

INSTANTIATE_TEST_SUITE_P(CodePages, DoubleByteTest, ::testing::ValuesIn(kDoubleByte));

// The run in a Japanese locale asks for code page 932; make sure it got it, or the
// double-byte cases above would silently test the single-byte rule twice.
TEST(CodePage, IsTheOneTheRunAskedFor) {
    const char* expected = getenv("TARNWICK_EXPECT_ACP");
    if (!expected) GTEST_SKIP() << "no code page asked for";
    EXPECT_EQ(::GetACP(), (UINT)atoi(expected));
    EXPECT_TRUE(::IsDBCSLeadByte(0x83));
}

}  // namespace
