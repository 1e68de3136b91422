// The installer's command line as a table: what each line asks for, and which lines are
// refused.
#include <gtest/gtest.h>

#include <string>

#include "runtime/app/CommandLine.h"
#include "tests/text/TestText.h"

namespace {

// One row pairs an argument string with the whole parse result expected from it. The values 0 for
// destination and -1 for tasks mean the option is absent, which differs from present but empty:
// "/D=" expects "" and "/TASKS=" expects 0.
struct LineCase {
    const char* arguments;
    bool valid, silent, usage;
    const char* destination;  // 0: no /D=
    int tasks;                // -1: no /TASKS=
    const char* log;
};

// The mask expected when a list names the three tasks, whatever their order or letter case.
const int kAll = TASK_DESKTOP | TASK_START_MENU | TASK_STARTUP;

TEST(InstallerCommandLine, EachLineAsksForWhatItSays) {
    const LineCase cases[] = {
        {"", true, false, false, 0, -1, ""},
        {"   ", true, false, false, 0, -1, ""},
        {"/S", true, true, false, 0, -1, ""},
        {"/s", true, true, false, 0, -1, ""},
        {"/?", true, false, true, 0, -1, ""},
        {"/S /D=C:\\Some Folder\\Demo", true, true, false, "C:\\Some Folder\\Demo", -1, ""},
        // /D= takes the rest of the line: blanks, quotes and what looks like options.
        {"/d=C:\\a b\\c /S  ", true, false, false, "C:\\a b\\c /S", -1, ""},
        {"/D=\"C:\\q\"", true, false, false, "\"C:\\q\"", -1, ""},
        {"/TASKS=startmenu", true, false, false, 0, TASK_START_MENU, ""},
        {"/tasks=Desktop,STARTUP,startmenu", true, false, false, 0, kAll, ""},
        {"/TASKS=startup,startup", true, false, false, 0, TASK_STARTUP, ""},
        {"/TASKS=", true, false, false, 0, 0, ""},
        {"/TASKS= /S", true, true, false, 0, 0, ""},
        {"/LOG=C:\\setup.log /S", true, true, false, 0, -1, "C:\\setup.log"},
        {"/Log=\"C:\\my logs\\setup.log\" /TASKS=desktop", true, false, false, 0, TASK_DESKTOP,
         "C:\\my logs\\setup.log"},
        {"\t/S\t/TASKS=desktop\t/D=D:\\x", true, true, false, "D:\\x", TASK_DESKTOP, ""},
        // Refused, with /S still seen wherever it stands, so that no box is shown.
        {"/X /S", false, true, false, 0, -1, ""},
        {"/S /SILENT", false, true, false, 0, -1, ""},
        {"S", false, false, false, 0, -1, ""},
        {"/D=", false, false, false, "", -1, ""},
        {"/D=   ", false, false, false, "", -1, ""},
        {"/TASKS=desktop,quicklaunch", false, false, false, 0, TASK_DESKTOP, ""},
        {"/TASKS=desktop,", false, false, false, 0, TASK_DESKTOP, ""},
        {"/TASKS=,desktop", false, false, false, 0, 0, ""},
        {"/LOG=", false, false, false, 0, -1, ""},
        {"/LOG=\"C:\\open", false, false, false, 0, -1, "C:\\open"},
        {"/LOG=\"a\"b", false, false, false, 0, -1, "a"},
        {"/S/D=C:\\x", false, false, false, 0, -1, ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        String arguments(c.arguments);
        CommandLine line = ParseArguments(arguments.c_str());
        // The fields are compared on refused lines too, so the table also fixes what was parsed
        // before the refusal. "/TASKS=desktop,quicklaunch" is invalid yet leaves TASK_DESKTOP,
        // while "/TASKS=,desktop" stops at the empty first name and leaves 0.
        EXPECT_EQ(c.valid, line.valid);
        EXPECT_EQ(c.silent, line.silent);
        EXPECT_EQ(c.usage, line.usage);
        EXPECT_EQ(c.destination != 0, line.hasDestination);
        EXPECT_EQ(c.destination ? c.destination : "", Utf8(line.destination));
        EXPECT_EQ(c.tasks >= 0, line.hasTasks);
        // Without the option only hasTasks is checked, because -1 is the table's own marker and
        // not a mask the parser yields.
        if (c.tasks >= 0) {
            EXPECT_EQ((unsigned)c.tasks, line.tasks);
        }
        // The log path has no presence flag here: "" stands both for no option and for the refused
        // "/LOG=". An unclosed quote is refused but still leaves the text after it, "C:\open".
        EXPECT_EQ(c.log, Utf8(line.logPath));
    }
}

// A quoted name ends at its closing quote, so "/S" may follow it without a blank. An unquoted name
// ends at the first blank, and the blanks after it are dropped as well. With no closing quote the
// name takes the whole line and no arguments remain.
TEST(InstallerCommandLine, ProgramNameIsSkippedQuotedOrNot) {
    const struct {
        const char* line;
        const char* arguments;
    } cases[] = {
        {"\"C:\\Program Files\\x\\Setup.exe\" /S", "/S"},
        {"\"C:\\Program Files\\x\\Setup.exe\"/S", "/S"},
        {"C:\\x\\Setup.exe   /D=C:\\a b", "/D=C:\\a b"},
        {"Setup.exe", ""},
        {"\"unclosed /S", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        String line(c.line);
        EXPECT_TEXT_EQ(c.arguments, SkipProgramName(line.c_str()));
    }
}

}  // namespace
