// Create on a project that takes seconds to build: the progress window, a builder that
// keeps answering meanwhile, Cancel, and a small project that shows no window at all.
#include "BuilderFixture.h"

#include <commctrl.h>

#include <regex>

namespace {

using CreateProgress = BuilderTest;

const char kProgressTitle[] = "Creating the installer";

// Bytes drawn from "aaab" at random: deflate shrinks them a lot, and slowly, so that a
// few megabytes keep one processor busy for seconds.
std::string SlowToCompress(size_t size, unsigned seed) {
    std::string bytes(size, 'a');
    unsigned value = seed;
    for (size_t i = 0; i < size; ++i) {
        value = value * 1103515245u + 12345u;
        if ((value >> 16 & 3) == 3) bytes[i] = 'b';
    }
    return bytes;
}

// The window's answer to a message sent now, within `ms`; false when it did not answer.
bool Answers(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD ms,
             DWORD_PTR* result) {
    return ::SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, ms, result) != 0;
}

// Where a user grabs the window to move it: the middle of its title bar.
bool TitleBarAnswers(HWND window) {
    RECT rect;
    ::GetWindowRect(window, &rect);
    int x = (rect.left + rect.right) / 2;
    int y = rect.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
    DWORD_PTR hit = 0;
    return Answers(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), 2000, &hit) && hit == HTCAPTION;
}

int BarPosition(HWND bar) {
    DWORD_PTR position = 0;
    return Answers(bar, PBM_GETPOS, 0, 0, 2000, &position) ? (int)position : -1;
}

TEST_F(CreateProgress, ShowsProgressStaysResponsiveAndCancelLeavesNothing) {
    std::vector<std::string> files;
    for (unsigned i = 0; i < 3; ++i)
        files.push_back(MakeInputFile("part" + std::to_string(i) + ".dat",
                                      SlowToCompress(2 * 1024 * 1024, i + 1)));
    std::string outFolder = Folder() + "out\\";
    std::string output = outFolder + "big.exe";
    WriteStore({"[Big]", "add01=" + files[0], "add02=" + files[1], "add03=" + files[2],
                "out=" + output, "[CONFIG]", "last=Big"});
    Start();
    // One processor, as on a small machine: the build then takes seconds here, however
    // many this machine has.
    ASSERT_TRUE(::SetProcessAffinityMask(m_process.Handle(), 1));

    DWORD pressed = ::GetTickCount();
    Press(kCreate);
    HWND progress = ui::WaitForTopWindow(m_process.Id(), kProgressTitle, "#32770");
    ASSERT_TRUE(progress) << "no progress window";
    EXPECT_GE(::GetTickCount() - pressed, 450u) << "the window waits for half a second";
    EXPECT_EQ(m_dialog, ::GetWindow(progress, GW_OWNER)) << "the window belongs to the dialog";
    RECT dialog, window;
    ::GetWindowRect(m_dialog, &dialog);
    ::GetWindowRect(progress, &window);
    POINT middle = {(window.left + window.right) / 2, (window.top + window.bottom) / 2};
    EXPECT_TRUE(::PtInRect(&dialog, middle)) << "the window lies over the dialog";
    EXPECT_EQ("Creating " + output, ui::ItemText(progress, IDC_BUILD_OUTPUT));

    // The bar moves and the counts follow the files and bytes done.
    HWND bar = ui::Item(progress, IDC_BUILD_BAR);
    int first = BarPosition(bar);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(ui::WaitUntil([&] { return BarPosition(bar) > first; })) << "the bar stays put";
    std::smatch counts;
    std::string text = ui::ItemText(progress, IDC_BUILD_COUNTS);
    ASSERT_TRUE(std::regex_match(text, counts, std::regex("([0-3])/3 files, (\\d\\.\\d)/6\\.0 MB, "
                                                          "(\\d+) %")))
        << text;
    EXPECT_LT(std::stoi(counts[3]), 100);

    // Both windows answer at once: their title bars can be grabbed, and they repaint.
    EXPECT_TRUE(TitleBarAnswers(m_dialog));
    EXPECT_TRUE(TitleBarAnswers(progress));
    ::InvalidateRect(m_dialog, 0, TRUE);
    EXPECT_TRUE(ui::WaitUntil([&] { return !::GetUpdateRect(m_dialog, 0, FALSE); }, 2000))
        << "the dialog did not repaint";
    EXPECT_FALSE(ui::IsEnabled(m_dialog)) << "the dialog takes no input while it builds";

    // Cancel ends the build promptly, says nothing, and leaves no file behind.
    DWORD cancelled = ::GetTickCount();
    ui::Click(ui::Item(progress, IDCANCEL));
    ASSERT_TRUE(ui::WaitForWindowGone(progress));
    EXPECT_LT(::GetTickCount() - cancelled, 5000u) << "Cancel took long";
    EXPECT_TRUE(NoMessageBox());
    EXPECT_TRUE(ui::IsEnabled(m_dialog));
    EXPECT_FALSE(ui::FileExists(output));
    EXPECT_EQ(std::vector<std::string>(), ui::FolderListing(outFolder)) << "left in " << outFolder;

    // The next Create runs to its end and writes the installer.
    CreateSucceeds(output, 3);
    EXPECT_TRUE(ui::FileExists(output));
    EXPECT_EQ(std::vector<std::string>{"big.exe"}, ui::FolderListing(outFolder));
    Close();
}

TEST_F(CreateProgress, ASmallProjectShowsNoProgressWindow) {
    std::string file = MakeInputFile("a.txt");
    std::string output = Folder() + "setup.exe";
    WriteStore({"[P]", "add01=" + file, "out=" + output, "[CONFIG]", "last=P"});
    Start();
    Press(kCreate);
    bool seen = false;
    ASSERT_TRUE(ui::WaitUntil([&] {
        seen = seen || ui::FindTopWindow(m_process.Id(), kProgressTitle, "#32770");
        return ui::FindMessageBox(m_process.Id()) != 0;
    }));
    EXPECT_FALSE(seen);
    Acknowledge(output + " successfully created from 1 files.", MB_ICONINFORMATION);
    Close();
}

}  // namespace
