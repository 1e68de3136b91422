#include <gtest/gtest.h>

#include <windows.h>
#include <stdlib.h>

#include "framework/CodePage.h"

namespace {

// The run names the code page it expects (TARNWICK_EXPECT_ACP), so that a prefix that
// came up in another one fails instead of testing nothing.
unsigned ExpectedCodePage() {
    const char* expected = getenv("TARNWICK_EXPECT_ACP");
    return expected ? (unsigned)atoi(expected) : 1252;
}

TEST(SystemCodePageTest, RunsInTheExpectedCodePage) { EXPECT_EQ(::GetACP(), ExpectedCodePage()); }

TEST(SystemCodePageTest, AgreesWithTheBuiltInWindows1252OnEveryByte) {
    if (::GetACP() != 1252) GTEST_SKIP() << "not a Western code page";
    const AnsiCodePage& system = SystemAnsiCodePage();
    const AnsiCodePage& table = Windows1252CodePage();
    for (int b = 1; b < 256; ++b) {
        char byte = (char)b;
        WideChar fromSystem = 0, fromTable = 0;
        ASSERT_EQ(system.toUtf16(&byte, 1, &fromSystem, 1, CONVERT_STRICT), 1) << b;
        ASSERT_EQ(table.toUtf16(&byte, 1, &fromTable, 1, CONVERT_STRICT), 1) << b;
        EXPECT_EQ((unsigned)fromSystem, (unsigned)fromTable) << "byte " << b;
        char back = 0;
        EXPECT_EQ(system.fromUtf16(&fromSystem, 1, &back, 1, CONVERT_STRICT), 1) << b;
        EXPECT_EQ(back, byte);
    }
}

TEST(SystemCodePageTest, RefusesWhatTheCodePageCannotHoldWhenStrict) {
    const WideChar japanese[] = {0x8AAC, 0x660E};   // 説明
    const WideChar greek[] = {0x0395};
    char out[8];
    bool japaneseFits = ::GetACP() == 932;
    EXPECT_EQ(SystemAnsiCodePage().fromUtf16(japanese, 2, out, 8, CONVERT_STRICT),
              japaneseFits ? 4 : -1);
    EXPECT_EQ(SystemAnsiCodePage().fromUtf16(greek, 1, out, 8, CONVERT_STRICT),
              japaneseFits ? 2 : -1);
    EXPECT_GT(SystemAnsiCodePage().fromUtf16(japanese, 2, out, 8, CONVERT_REPLACE), 0);
}

TEST(SystemCodePageTest, ReadsDoubleByteNamesInCodePage932) {
    if (::GetACP() != 932) GTEST_SKIP() << "not code page 932";
    WideChar out[4] = {0};
    // "表示" and "ソ": trail bytes equal to a backslash.
    EXPECT_EQ(SystemAnsiCodePage().toUtf16("\x95\x5C\x8E\xA6", 4, out, 4, CONVERT_STRICT), 2);
    EXPECT_EQ((unsigned)out[0], 0x8868u);
    EXPECT_EQ((unsigned)out[1], 0x793Au);
    EXPECT_EQ(SystemAnsiCodePage().toUtf16("\x83\x5C", 2, out, 4, CONVERT_STRICT), 1);
    EXPECT_EQ((unsigned)out[0], 0x30BDu);
    // A lead byte without its trail byte is no character.
    EXPECT_EQ(SystemAnsiCodePage().toUtf16("a\x83", 2, out, 4, CONVERT_STRICT), -1);
}

}  // namespace
