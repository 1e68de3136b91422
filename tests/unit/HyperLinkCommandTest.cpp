// How the web link turns the HTML class's registered open command into the command it
// runs, and how it reads that command from the registry.
#include <gtest/gtest.h>

#include <windows.h>

#include "runtime/controls/HyperLink.h"
#include "tests/text/TestText.h"

namespace {

struct CommandCase {
    const char* openCommand;
    const char* address;
    bool built;
    const char* command;
};

const CommandCase kCommands[] = {
    // The quoted placeholder goes with its quotes; the blank before it stays.
    {"\"C:\\Program Files\\Browser\\browser.exe\" \"%1\"", "http://example.test/",
     true, "\"C:\\Program Files\\Browser\\browser.exe\"  \"http://example.test/\""},
    {"\"C:\\b.exe\" -nohome \"%1\" -new", "http://a.test", true,
     "\"C:\\b.exe\" -nohome  \"http://a.test\""},
    // A bare placeholder.
    {"C:\\b.exe %1", "http://a.test/x y", true, "C:\\b.exe  \"http://a.test/x y\""},
    // The quoted one wins over an earlier bare one.
    {"C:\\b.exe %1x \"%1\"", "u", true, "C:\\b.exe %1x  \"u\""},
    // No placeholder: the address follows the whole command.
    {"C:\\b.exe -url", "http://a.test", true, "C:\\b.exe -url \"http://a.test\""},
    {"", "http://a.test", true, " \"http://a.test\""},
    // A quote in the address would end the quoted argument and add its own.
    {"\"C:\\b.exe\" \"%1\"", "http://a.test/\" -evil \"", false, ""},
    {"C:\\b.exe %1", "\"", false, ""},
};

TEST(HyperLinkCommandTest, CutsAtThePlaceholderAndAppendsTheQuotedAddress) {
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.openCommand);
        SCOPED_TRACE(c.address);
        String command("left over");
        EXPECT_EQ(HyperLink::MakeBrowserCommand(c.openCommand, c.address, command), c.built);
        if (c.built) {
            EXPECT_TEXT_EQ(command.c_str(), c.command);
        }
    }
}

// The program a built command starts is named by its full path, never searched for.
TEST(HyperLinkCommandTest, StartsOnlyAProgramNamedByItsFullPath) {
    char windows[MAX_PATH];
    ::GetWindowsDirectoryA(windows, MAX_PATH);
    String notepad = String(windows) + "\\notepad.exe";
    const struct { String command; bool found; String program; } cases[] = {
        {"\"C:\\Program Files\\B\\b.exe\"  \"http://a.test\"", true, "C:\\Program Files\\B\\b.exe"},
        {"  \"\\\\server\\share\\b.exe\" x", true, "\\\\server\\share\\b.exe"},
        // Unquoted: the shortest existing file up to a blank, with or without ".exe".
        {notepad + " -nohome  \"http://a.test\"", true, notepad},
        {notepad.Left(notepad.Length() - 4) + "  \"u\"", true, notepad},
        {"C:\\no such folder\\b.exe  \"u\"", false, ""},
        // A bare or relative name would be searched for, the program's folder first.
        {"\"b.exe\"  \"u\"", false, ""},
        {"b.exe  \"u\"", false, ""},
        {"..\\b.exe  \"u\"", false, ""},
        {"\"C:\\b.exe  \"u", true, "C:\\b.exe  "},
        {"\"C:\\b.exe", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.c_str());
        String program("left over");
        EXPECT_EQ(HyperLink::ProgramOfCommand(c.command.c_str(), program), c.found);
        if (c.found) {
            EXPECT_STREQ(program.c_str(), c.program.c_str());
        }
    }
}

TEST(HyperLinkCommandTest, BuildsCommandsOfAnyLength) {
    // Far beyond the two registry values of 260 bytes each.
    String address("http://example.test/");
    while (address.Length() < 5000) address += "segment/";
    String openCommand("\"C:\\");
    while (openCommand.Length() < 250) openCommand += "folder\\";
    openCommand += "b.exe\" \"%1\"";
    String command;
    ASSERT_TRUE(HyperLink::MakeBrowserCommand(openCommand.c_str(), address.c_str(), command));
    String expected = openCommand.Left(openCommand.Length() - 4) + " \"" + address + "\"";
    EXPECT_STREQ(command.c_str(), expected.c_str());
}

void SetDefault(const char* key, const char* value) {
    HKEY handle;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, 0, 0, KEY_SET_VALUE, 0, &handle, 0),
              ERROR_SUCCESS);
    ::RegSetValueExA(handle, 0, 0, REG_SZ, (const BYTE*)value, lstrlenA(value) + 1);
    ::RegCloseKey(handle);
}

TEST(HyperLinkCommandTest, ReadsADefaultValueOfAtMost260Bytes) {
    SetDefault("Tarnwick.Test.Read\\shell\\open\\command", "\"C:\\b.exe\" \"%1\"");
    String value("old");
    EXPECT_EQ(HyperLink::ReadClassesRootDefault("Tarnwick.Test.Read\\shell\\open\\command", value), 0);
    EXPECT_TEXT_EQ(value.c_str(), "\"C:\\b.exe\" \"%1\"");

    EXPECT_NE(HyperLink::ReadClassesRootDefault("Tarnwick.Test.Missing", value), 0);

    // 259 characters and the NUL fit; one more does not, and nothing is overrun.
    String fits, tooLong;
    while (fits.Length() < 259) fits += 'a';
    tooLong = fits + "b";
    SetDefault("Tarnwick.Test.Fits", Utf8(fits).c_str());
    SetDefault("Tarnwick.Test.TooLong", Utf8(tooLong).c_str());
    EXPECT_EQ(HyperLink::ReadClassesRootDefault("Tarnwick.Test.Fits", value), 0);
    EXPECT_STREQ(value.c_str(), fits.c_str());
    EXPECT_NE(HyperLink::ReadClassesRootDefault("Tarnwick.Test.TooLong", value), 0);
}

}  // namespace
