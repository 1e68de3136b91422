/*
 * Gives a check window two progress reports and then looks at the real window that results, or at
 * its absence. Each case sets how long ago the check began, how much is done and whether the run
 * is silent. The window has to vanish together with the object that made it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "runtime/app/CheckWindow.h"

namespace {

std::string TextOf(HWND window) {
    char text[128] = {0};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// The window of a check that began `ago` milliseconds before, told of `done` of `total`.
struct Case {
    const char* label;
    bool silent;
    DWORD ago;
    uint64_t done, total;
    const char* text;   // 0: no window
};

const uint64_t kGiB = 1ull << 30;

const Case kCases[] = {
    {"within the first second", false, 200, kGiB / 2, kGiB, 0},
    {"after the first second", false, 1500, kGiB / 2, kGiB, "Checking the installer... 50 %"},
    {"a package past 4 GiB", false, 1500, 3 * kGiB, 5 * kGiB, "Checking the installer... 60 %"},
    {"at the end", false, 1500, kGiB, kGiB, "Checking the installer... 100 %"},
    {"in a silent run", true, 5000, kGiB / 2, kGiB, 0},
};

class CheckWindowTest : public ::testing::TestWithParam<Case> {};

TEST_P(CheckWindowTest, AppearsOnlyAfterASecondAndNotInSilentRuns) {
    const Case& c = GetParam();
    HWND window = 0;
    {
        // Moving the start into the past replaces waiting: a check begun 1500 ms ago is beyond its
        // first second at once.
        CheckWindow check(c.silent, ::GetTickCount() - c.ago);
        // An earlier report of half the amount, 30 % where 60 % is expected, shows that the text
        // follows the latest call.
        check.Checked(c.done / 2, c.total);
        check.Checked(c.done, c.total);
        window = check.GetWindow();
        if (!c.text) {
            EXPECT_EQ((HWND)0, window) << c.label;
            return;
        }
        ASSERT_TRUE(window) << c.label;
        EXPECT_TRUE(::IsWindowVisible(window));
        EXPECT_EQ(c.text, TextOf(window)) << c.label;
    }
    EXPECT_FALSE(::IsWindow(window)) << "gone with the check";
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

INSTANTIATE_TEST_SUITE_P(Checks, CheckWindowTest, ::testing::ValuesIn(kCases));

}  // namespace
