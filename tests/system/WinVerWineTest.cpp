// GetWinVer on a Wine prefix set to one Windows version: the real version query and the
// build number as that system reports it.
//   winver_wine_test CODE NAME
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include "runtime/system/WinVer.h"
#include "tests/text/TestText.h"

namespace {

int g_expectedCode;
const char* g_expectedName;

TEST(WinVerOnWine, NamesTheVersionThePrefixReports) {
    OSVERSIONINFOA info;
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    SCOPED_TRACE(::testing::Message() << "reported: platform " << info.dwPlatformId << ", "
                                      << info.dwMajorVersion << "." << info.dwMinorVersion
                                      << ", build 0x" << std::hex << info.dwBuildNumber);
    String name = "left over";
    int code = -1;
    EXPECT_TRUE(GetWinVer(name, code));
    EXPECT_STREQ(Utf8(name).c_str(), g_expectedName);
    EXPECT_EQ(code, g_expectedCode);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        fprintf(stderr, "usage: winver_wine_test CODE NAME\n");
        return 2;
    }
    g_expectedCode = atoi(argv[1]);
    g_expectedName = argv[2];
    return RUN_ALL_TESTS();
}
