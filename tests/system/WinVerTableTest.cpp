#include <gtest/gtest.h>

#include "package/TargetOsMask.h"
#include "runtime/system/WinVer.h"
#include "tests/text/TestText.h"

namespace {

struct VersionCase {
    DWORD platform, major, minor, build;
    const char* name;
    int code;
    unsigned bit;  // what the start-up allows the version by
};

const char kUnknown[] = "unknown Windows version";

const VersionCase kVersions[] = {
    // Windows 95: the build alone tells the editions apart.
    {1, 4, 0, 949, kUnknown, 0, 0},
    {1, 4, 0, 950, "Windows 95", 1, OS_BIT_95},
    {1, 4, 0, 0x040003B6, "Windows 95", 1, OS_BIT_95},  // high word holds 4.0
    {1, 4, 0, 951, "Windows 95 SP1", 2, OS_BIT_95},
    {1, 4, 0, 1080, "Windows 95 SP1", 2, OS_BIT_95},
    {1, 4, 0, 1081, "Windows 95 OSR2", 3, OS_BIT_95},
    {1, 4, 3, 1212, "Windows 95 OSR2", 3, OS_BIT_95},
    {1, 4, 9, 950, "Windows 95", 1, OS_BIT_95},
    {1, 4, 0, 0xFFFF, "Windows 95 OSR2", 3, OS_BIT_95},
    {1, 4, 0, 0x00010000, kUnknown, 0, 0},  // low word 0
    // Windows 98.
    {1, 4, 10, 1997, kUnknown, 0, 0},
    {1, 4, 10, 1998, "Windows 98", 4, OS_BIT_98},
    {1, 4, 10, 0x040A07CE, "Windows 98", 4, OS_BIT_98},
    {1, 4, 10, 1999, "Windows 98 SP1", 5, OS_BIT_98},
    {1, 4, 10, 2182, "Windows 98 SP1", 5, OS_BIT_98},
    {1, 4, 10, 2183, "Windows 98 SE", 6, OS_BIT_98},
    {1, 4, 10, 0x040A0888, "Windows 98 SE", 6, OS_BIT_98},
    // Windows ME, whatever its build.
    {1, 4, 90, 0, "Windows ME", 7, OS_BIT_ME},
    {1, 4, 90, 3000, "Windows ME", 7, OS_BIT_ME},
    {1, 4, 90, 0x045A0BB8, "Windows ME", 7, OS_BIT_ME},
    // Other 9x numbers.
    {1, 4, 11, 2222, kUnknown, 0, 0},
    {1, 4, 89, 2222, kUnknown, 0, 0},
    {1, 4, 91, 3000, kUnknown, 0, 0},
    {1, 5, 0, 950, kUnknown, 0, 0},
    {1, 3, 10, 1998, kUnknown, 0, 0},
    // The NT family, whatever the build.
    {2, 3, 51, 1057, "Windows NT 3.51", 101, OS_BIT_NT35},
    {2, 3, 50, 807, kUnknown, 0, 0},
    {2, 3, 10, 528, kUnknown, 0, 0},
    {2, 4, 0, 1381, "Windows NT 4", 102, OS_BIT_NT4},
    {2, 4, 10, 1998, kUnknown, 0, 0},
    {2, 5, 0, 2195, "Windows 2000", 103, OS_BIT_2K},
    {2, 5, 1, 2600, "Windows XP", 104, OS_BIT_XP},
    {2, 5, 1, 0, "Windows XP", 104, OS_BIT_XP},
    {2, 5, 2, 3790, "Windows 2003 Server", 105, OS_BIT_2K3},
    {2, 6, 0, 6002, "Windows Vista", 106, OS_BIT_VISTA},
    // The families after Vista; 10.0 is Windows 11 from build 22000 on. The product type
    // is not an input: a server edition is named after its family.
    {2, 6, 1, 7600, "Windows 7", 107, OS_BIT_7},
    {2, 6, 1, 7601, "Windows 7", 107, OS_BIT_7},
    {2, 6, 2, 9200, "Windows 8", 108, OS_BIT_8},
    {2, 6, 3, 9600, "Windows 8.1", 109, OS_BIT_81},
    {2, 10, 0, 10240, "Windows 10", 110, OS_BIT_10},
    {2, 10, 0, 19045, "Windows 10", 110, OS_BIT_10},
    {2, 10, 0, 21999, "Windows 10", 110, OS_BIT_10},
    {2, 10, 0, 22000, "Windows 11", 111, OS_BIT_11},
    {2, 10, 0, 22631, "Windows 11", 111, OS_BIT_11},
    {2, 10, 0, 26100, "Windows 11", 111, OS_BIT_11},
    {2, 6, 4, 9841, kUnknown, 0, 0},
    {2, 7, 0, 7601, kUnknown, 0, 0},
    {2, 10, 1, 22000, kUnknown, 0, 0},
    {2, 11, 0, 22000, kUnknown, 0, 0},
    // Windows 10 and 11 numbers on the 9x platform are nothing.
    {1, 10, 0, 19045, kUnknown, 0, 0},
    // Windows CE, whatever its numbers; other platforms are unknown.
    {3, 4, 20, 0, "Windows CE", 201, 0},
    {3, 0, 0, 0, "Windows CE", 201, 0},
    {0, 3, 11, 0, kUnknown, 0, 0},
    {4, 5, 1, 2600, kUnknown, 0, 0},
    {0xFFFFFFFF, 4, 10, 1998, kUnknown, 0, 0},
};

class WinVerTableTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(WinVerTableTest, NamesTheVersionAndGivesItsCode) {
    const VersionCase& c = GetParam();
    String name = "left over";
    int code = -1;
    DecideWinVer(c.platform, c.major, c.minor, c.build, name, code);
    EXPECT_STREQ(Utf8(name).c_str(), c.name);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(OsBitOfVersionCode(code), c.bit);
}

INSTANTIATE_TEST_SUITE_P(Versions, WinVerTableTest, ::testing::ValuesIn(kVersions));

// The bit table: each family has its own bit, the old bits keep their meaning, and a
// mask written before the new families allows none of them.
TEST(TargetOsMaskTest, EachNewFamilyHasItsOwnBitAndOldMasksAllowNone) {
    const struct { int code; unsigned bit; } families[] = {
        {107, 0x400}, {108, 0x800}, {109, 0x1000}, {110, 0x2000}, {111, 0x4000}};
    for (const auto& f : families) {
        SCOPED_TRACE(f.code);
        EXPECT_EQ(OsBitOfVersionCode(f.code), f.bit);
        EXPECT_TRUE(IsVersionAllowed(f.code, (int)f.bit));
        EXPECT_FALSE(IsVersionAllowed(f.code, 0x7FFF & ~(int)f.bit));
        EXPECT_FALSE(IsVersionAllowed(f.code, 0x3F7));  // every old box ticked
    }
    EXPECT_TRUE(IsVersionAllowed(104, 0x80 | 0x2000));
    EXPECT_FALSE(IsVersionAllowed(0, 0x7FFF));
    EXPECT_FALSE(IsVersionAllowed(201, 0x7FFF));
}

}  // namespace
