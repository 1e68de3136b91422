/*
 * Table tests for two rules of the package format: how a path becomes an entry name and whether
 * that name is stored, and whether a Windows version code is allowed by a target mask. Each table
 * row becomes a test of its own through a parameterised fixture.
 */
#include <gtest/gtest.h>

#include "package/FileNameRule.h"
#include "package/PackageFormat.h"
#include "package/TargetOsMask.h"
#include "tests/text/TestText.h"

namespace {

// A backslash, a slash or a drive colon ends the folder part, so "D:data.bin" gives "data.bin".
// Only the last extension counts, in either case: "file.zip.txt" is not stored, and "zip" without
// a dot has none.
struct EntryCase {
    const char* path;
    const char* name;
    bool stored;
};

const EntryCase kEntries[] = {
    {"C:\\Work\\Demo\\setup.ZIP", "setup.ZIP", true},
    {"C:\\Work\\readme", "readme", false},
    {"D:data.bin", "data.bin", false},
    {"C:\\Work\\Demo\\archive.tar.gz", "archive.tar.gz", true},
    {"C:\\Work\\Demo\\demo.exe", "demo.exe", false},
    {"C:/Work/x.txt", "x.txt", false},
    {"C:\\Work/sub\\pack.TGZ", "pack.TGZ", true},
    {"x.Z", "x.Z", true},
    {"x.z", "x.z", true},
    {"\\\\server\\share\\a.lzh", "a.lzh", true},
    {"C:\\a\\.arj", ".arj", true},
    {"C:\\a\\file.zip.txt", "file.zip.txt", false},
    {"C:\\a\\zip", "zip", false},
    {"plain", "plain", false},
    {"file.dat", "file.dat", false},
};

class EntryNameTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryNameTest, CutsAfterTheLastSeparatorAndChoosesTheMethod) {
    const EntryCase& c = GetParam();
    EXPECT_TEXT_EQ(EntryNameFromPath(c.path), c.name);
    EXPECT_EQ(IsStoredEntryName(EntryNameFromPath(c.path)), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Paths, EntryNameTest, ::testing::ValuesIn(kEntries));

// Codes 1 to 3 share bit 0x001 and 4 to 6 share 0x002. From 101 on each code has its own bit,
// 0x010 shifted left by code - 101, so 107 gives 0x400. The mask -1 has every bit set, which shows
// that codes such as 8 or 112 are refused whatever the mask.
struct VersionCase {
    int code;
    int mask;
    bool allowed;
};

const VersionCase kVersions[] = {
    {6, 0x002, true},     // Windows 98 SE
    {201, 0x3FF, false},  // Windows CE has no bit
    {106, 0x200, true},   // Vista
    {104, 0x100, false},  // XP with only 2003
    {104, 0, false},
    {1, 0x001, true}, {2, 0x001, true}, {3, 0x001, true},
    {4, 0x002, true}, {5, 0x002, true}, {6, 0x001, false},
    {7, 0x004, true}, {7, 0x008, false},
    {101, 0x010, true}, {102, 0x020, true}, {103, 0x040, true},
    {104, 0x080, true}, {105, 0x100, true}, {106, 0x1FF, false},
    {0, -1, false}, {8, -1, false}, {100, -1, false}, {112, -1, false}, {201, -1, false},
    {104, 0x7FFFFC00, false},
    // The families after Vista, each by its own bit only.
    {107, 0x400, true}, {108, 0x800, true}, {109, 0x1000, true}, {110, 0x2000, true},
    {111, 0x4000, true}, {110, 0x4000, false}, {111, 0x2000, false}, {107, 0x3FF, false},
};

class VersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTest, AllowsOnlyTheVersionsBit) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(IsVersionAllowed(c.code, c.mask), c.allowed)
        << "code " << c.code << " mask " << c.mask;
}

INSTANTIATE_TEST_SUITE_P(Codes, VersionTest, ::testing::ValuesIn(kVersions));

}  // namespace
