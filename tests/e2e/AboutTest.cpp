// The About box and its version line.
#include "BuilderFixture.h"

namespace {

// A version resource holding only the fixed file information.
std::string VersionResource(WORD major, WORD minor, WORD patch, WORD build) {
    // Builds the block by hand in the layout Windows expects: three header words, the key in
    // UTF-16, padding to a multiple of 4, then the 13 double words of VS_FIXEDFILEINFO. That is 6
    // + 32 = 38 bytes, padded to 40, plus 52, so 92 in all.
    std::string block;
    auto word = [&](WORD w) { block.push_back((char)(w & 0xFF)); block.push_back((char)(w >> 8)); };
    auto dword = [&](DWORD d) { word(LOWORD(d)); word(HIWORD(d)); };
    word(0);  // length, set below
    word(sizeof(VS_FIXEDFILEINFO));
    word(0);
    // The zero word goes in before the loop ends, because the key must be terminated.
    for (const char* key = "VS_VERSION_INFO";; ++key) {
        word(*key);
        if (!*key) break;
    }
    while (block.size() % 4) block.push_back(0);
    dword(0xFEEF04BD);
    dword(0x00010000);
    // The major part sits in the high half: 1.2.40000.65535 gives 0x00010002 here and 0x9C40FFFF
    // on the next line. File and product version get the same numbers.
    dword(MAKELONG(minor, major));
    dword(MAKELONG(build, patch));
    dword(MAKELONG(minor, major));
    dword(MAKELONG(build, patch));
    for (int i = 0; i < 7; ++i) dword(0);
    // Only now is the length known; 92 is stored low byte first, as 0x5C, 0x00.
    block[0] = (char)(block.size() & 0xFF);
    block[1] = (char)(block.size() >> 8);
    return block;
}

// Must run before Start, since the file of a running program cannot be rewritten. Null data of
// size zero removes the language-neutral version resource, so that it does not stand beside the US
// English one added after it.
void SetVersion(const std::string& exe, const std::string& resource) {
    HANDLE update = BeginUpdateResourceA(exe.c_str(), FALSE);
    ASSERT_TRUE(update);
    ASSERT_TRUE(UpdateResourceA(update, (LPCSTR)RT_VERSION, MAKEINTRESOURCEA(1),
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), 0, 0));
    ASSERT_TRUE(UpdateResourceA(update, (LPCSTR)RT_VERSION, MAKEINTRESOURCEA(1),
                                MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                (void*)resource.data(), (DWORD)resource.size()));
    ASSERT_TRUE(EndUpdateResourceA(update, FALSE));
}

class About : public BuilderTest {
protected:
    // A missing box is a non-fatal failure and comes back as null, so callers assert on the result
    // before they use it.
    HWND Open() {
        Press(kAbout);
        HWND box = ui::WaitForTopWindow(m_process.Id(), "Dialog", "#32770");
        EXPECT_TRUE(box) << "no About box";
        return box;
    }
};

TEST_F(About, ShowsTheBuildersVersionAndClosesEveryWay) {
    Start();
    const struct { const char* how; void (*close)(HWND box); } ways[] = {
        {"OK", [](HWND box) { ui::Click(ui::Item(box, IDOK)); }},
        {"Cancel", [](HWND box) { ui::Click(ui::Item(box, IDCANCEL)); }},
        {"Escape", [](HWND box) { ui::PressKey(ui::Item(box, IDOK), VK_ESCAPE); }},
        {"close box", [](HWND box) { PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        HWND box = Open();
        ASSERT_TRUE(box);
        EXPECT_EQ("Version " TARNWICK_VERSION_TEXT_FOR_TEST, ui::ItemText(box, 1007));
        EXPECT_TRUE(ui::Style(ui::Item(box, 1007)) & ES_READONLY);
        EXPECT_EQ(ui::Item(box, IDOK), ui::FocusedWindow(box));
        EXPECT_FALSE(ui::IsEnabled(m_dialog)) << "the main dialog stays usable under the box";
        way.close(box);
        EXPECT_TRUE(ui::WaitForWindowGone(box));
        EXPECT_TRUE(ui::WaitUntil([&] { return ui::IsEnabled(m_dialog); }));
        EXPECT_TRUE(m_process.IsRunning());
    }
    Close();
    EXPECT_FALSE(ui::FileExists(StorePath()));
}

TEST_F(About, ShowsTitleNoticeAndSevenAcknowledgements) {
    Start();
    HWND box = Open();
    ASSERT_TRUE(box);
    std::vector<std::string> labels;
    std::vector<int> tops;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ui::ClassName(child) != "Static") continue;
        labels.push_back(ui::Text(child));
        tops.push_back(ui::RectInParent(child).top);
    }
    // Three labels come before the acknowledgements, so they take indexes 3 to 9; the first of
    // them is compared with the heading at 2.
    ASSERT_EQ(10u, labels.size());
    EXPECT_EQ("T a r n w i c k", labels[0]);
    EXPECT_EQ("Contains the following ideas or code:", labels[2]);
    for (size_t i = 3; i < labels.size(); ++i) {
        EXPECT_FALSE(labels[i].empty());
        EXPECT_GT(tops[i], tops[i - 1]) << "acknowledgements one per line, downwards";
    }
    ui::Click(ui::Item(box, IDOK));
    EXPECT_TRUE(ui::WaitForWindowGone(box));
    Close();
}

TEST_F(About, ShowsEveryPartAsAnUnsignedNumber) {
    // Both numbers lie above 32767: read as signed 16-bit values they would show as -25536 and -1.
    SetVersion(m_exe, VersionResource(1, 2, 40000, 65535));
    Start();
    HWND box = Open();
    ASSERT_TRUE(box);
    EXPECT_EQ("Version 1.2.40000 (build 65535)", ui::ItemText(box, 1007));
    ui::Click(ui::Item(box, IDOK));
    EXPECT_TRUE(ui::WaitForWindowGone(box));
    Close();
}

TEST_F(About, ABuilderOfAnotherNameShowsNoVersion) {
    std::string renamed = ui::CopyProgram(m_exe, Folder(), "Builder.exe");
    ASSERT_FALSE(renamed.empty());
    // The original goes, so that the folder holds the builder under its new name only; Start then
    // runs m_exe, the copy.
    ASSERT_TRUE(DeleteFileA(m_exe.c_str()));
    m_exe = renamed;
    Start();
    HWND box = Open();
    ASSERT_TRUE(box);
    EXPECT_EQ("", ui::ItemText(box, 1007));
    ui::Click(ui::Item(box, IDOK));
    EXPECT_TRUE(ui::WaitForWindowGone(box));
    Close();
}

}  // namespace
