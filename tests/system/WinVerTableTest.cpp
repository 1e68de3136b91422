#include <gtest/gtest.h>

#include "package/TargetOsMask.h"
#include "runtime/install/WinVer.h"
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
    {2, 6, 1, 7601, kUnknown, 0, 0},
    {2, 6, 2, 9200, kUnknown, 0, 0},
    {2, 10, 0, 19041, kUnknown, 0, 0},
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

}  // namespace
