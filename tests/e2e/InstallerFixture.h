#pragma once
// What the installer tests share: the products they ship, installers written from them as
// the builder writes them, and runs of those installers.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "UiDriver.h"

namespace e2e {

const int kBack = 12323, kNext = 12324, kFinish = 12325;

// Inside the test's own prefix, so that parallel test runs never share it.
std::string Work();
bool WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
bool Exists(const std::string& path);
// What the shipped COM server logged: "register <library> <program>" and
// "unregister <library> <program>" lines.
std::string ComServerLog();
// The line of the server's log that starts with `start` (compared without regard to
// case, as Windows compares paths), or "" while there is none.
std::string ComServerLine(const std::string& start);
std::string SpecialFolder(int csidl);
// Windows version the prefix reports to one program, by its file name.
void SetWindowsVersionFor(const std::string& exeName, const char* version);

// The files every test product ships: its main program, a COM server and a hidden,
// read-only text file with a fixed date.
struct ShippedFiles {
    std::string folder, program, server, readme;
    FILETIME readmeTime;
};

const ShippedFiles& Shipped();

struct Product {
    std::string name = "Demo";
    std::string caption = "Demo web site";
    std::string url = "http://example.test/demo";
    std::string license = "License terms\r\nSecond line";
    std::string info = "Read this first.";
    int mask = 0x80;
    bool withFiles = true;
};

// Writes the installer of the project with these files, in this order, as the builder's
// Create does, into the "out" folder of `folder` (which gets the texts' source files);
// returns its path.
std::string WriteInstaller(const Product& project, const std::vector<std::string>& files,
                           const std::string& folder, const std::string& exeName,
                           const char* windowsVersion);

// Writes the installer of the test product as the builder's Create does and returns its
// path.
std::string BuildInstaller(const Product& project, const std::string& exeName,
                           const char* windowsVersion = "winxp");

// One run of an installer and what a user sees of its wizard.
class Installer {
public:
    bool Start(const std::string& path, const std::string& title,
               const std::string& arguments = "") {
        if (!m_process.Start(path, "", arguments)) return false;
        m_wizard = ui::WaitForTopWindow(m_process.Id(), title.c_str());
        return m_wizard != 0;
    }
    ui::Process& Process() { return m_process; }
    HWND Wizard() const { return m_wizard; }

    // The page shown: the wizard's visible child dialog.
    HWND Page() const {
        HWND shown = 0;
        for (HWND child = ::GetWindow(m_wizard, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT))
            if (ui::ClassName(child) == "#32770" && ui::IsVisible(child)) shown = child;
        return shown;
    }
    std::string PageTitle() const { return ui::ItemText(Page(), 1018); }
    std::string PageText(int id) const { return ui::ItemText(Page(), id); }
    HWND PageItem(int id) const { return ui::Item(Page(), id); }

    // Back, Next and Finish as "BNF", "-" where disabled.
    std::string States() const {
        std::string s;
        s += ui::IsEnabled(ui::Item(m_wizard, kBack)) ? 'B' : '-';
        s += ui::IsEnabled(ui::Item(m_wizard, kNext)) ? 'N' : '-';
        s += ui::IsEnabled(ui::Item(m_wizard, kFinish)) ? 'F' : '-';
        return s;
    }

    // A press whose handler ends without a message box.
    void Press(int id) { EXPECT_TRUE(ui::ClickAndWait(ui::Item(m_wizard, id))) << id; }

    // A press that brings up a message box: reads it, answers OK.
    ui::MessageBoxView PressForMessage(int id) {
        ui::Click(ui::Item(m_wizard, id));
        ui::MessageBoxView box = {};
        EXPECT_TRUE(ui::WaitForMessageBox(m_process.Id(), box)) << "no message after " << id;
        if (box.window) {
            EXPECT_TRUE(ui::AnswerMessageBox(box.window, IDOK));
        }
        return box;
    }

    bool Ends() {
        DWORD code;
        return m_process.WaitForExit(ui::kTimeout, &code);
    }

private:
    ui::Process m_process;
    HWND m_wizard = 0;
};


// One run of a program with arguments, watched until it ends: its exit code, and
// whether it ever showed a window.
struct WatchedRun {
    bool ended = false;
    DWORD code = 0xFFFF;
    bool sawWindow = false;
};
WatchedRun RunWatched(const std::string& exe, const std::string& arguments);
// Runs without a window and ends with the code.
void ExpectSilentRun(const std::string& exe, const std::string& arguments, DWORD code);

// The shipped readme.txt installed in the folder (ending in a backslash) with its text,
// attributes and times.
void ExpectReadmeAsShipped(const std::string& target);

}  // namespace e2e
