/*
 * Gives a test a private copy of the builder and the steps to drive it through its windows. SetUp
 * prepares the folder and the program, Start launches it and keeps its dialog in m_dialog, which
 * the control helpers work on, and TearDown ends the process. The store helpers write the
 * builder's file before a start and read it back as exact bytes or lines. A command that opens a
 * box is pressed first and its box answered afterwards, so the message helpers wait on the process
 * rather than on the button.
 */
#include "BuilderFixture.h"

#include <sstream>

const int kVersionBoxes[kVersionBoxCount] = {k95, k98, kMe, kNt35, kNt4, k2k, kXp,
                                             k2k3, kVista, k7, k8, k81, k10, k11};
// Entry i belongs to kVersionBoxes[i], so the two tables must change together. Bit 0x8 has no box,
// which makes the mask of all boxes 0x7FF7.
const int kVersionBits[kVersionBoxCount] = {0x1, 0x2, 0x4, 0x10, 0x20, 0x40, 0x80,
                                            0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000};

namespace {

std::string TestFolderName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "_" + info->name();
}

}  // namespace

void BuilderTest::SetUp() {
    // No dots in the folder's name: some tests look at where the path's last dot is.
    m_folder = ui::MakeFreshFolder(ui::OwnFolder() + "e2e\\" + TestFolderName());
    // Comes after the outer folder, whose renewal would remove it; Start needs it as the current
    // directory.
    ui::MakeFreshFolder(Input());
    m_exe = ui::CopyProgram(ui::OwnFolder() + "Tarnwick.exe", m_folder, "Tarnwick.exe");
    ASSERT_FALSE(m_exe.empty());
}

void BuilderTest::TearDown() { m_process.Kill(); }

// A fatal assertion leaves this helper only, not the test that called it. m_dialog is found anew
// at each start, so window handles from before a Restart are stale.
void BuilderTest::Start() {
    ASSERT_TRUE(m_process.Start(m_exe, Input()));
    m_dialog = ui::WaitForTopWindow(m_process.Id(), "Create Setup", "#32770");
    ASSERT_TRUE(m_dialog) << "the builder's dialog did not appear";
}

void BuilderTest::Close() {
    ui::Click(Control(IDCANCEL));
    ASSERT_TRUE(m_process.WaitForExit()) << "the builder did not end on Close";
}

std::string BuilderTest::MakeInputFile(const std::string& name, const std::string& content) {
    std::string path = Input() + name;
    std::string::size_type slash = name.find_last_of('\\');
    // For a name like sub\a.txt this makes the folder sub in Input(). The folder is emptied each
    // time, so it holds only the file made last.
    if (slash != std::string::npos) ui::MakeFreshFolder(Input() + name.substr(0, slash));
    EXPECT_TRUE(ui::WriteFileBytes(path, content));
    return path;
}

std::string BuilderTest::StoreBytes() const {
    std::string bytes;
    ui::ReadFileBytes(StorePath(), bytes);
    return bytes;
}

std::vector<std::string> BuilderTest::StoreLines() const {
    std::string bytes = StoreBytes();
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < bytes.size()) {
        std::string::size_type end = bytes.find("\r\n", start);
        // Text after the last CRLF counts as a failure but is still returned, so the caller's
        // comparison shows it. An empty store gives no lines.
        if (end == std::string::npos) {
            ADD_FAILURE() << "store does not end with CRLF: " << bytes.substr(start);
            lines.push_back(bytes.substr(start));
            break;
        }
        std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << "bare line end in " << line;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

void BuilderTest::WriteStore(const std::vector<std::string>& lines) const {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    ASSERT_TRUE(ui::WriteFileBytes(StorePath(), bytes));
}

std::vector<bool> BuilderTest::VersionBoxStates() const {
    std::vector<bool> states;
    for (int id : kVersionBoxes) states.push_back(Checked(id));
    return states;
}

void BuilderTest::SetVersionBoxes(int mask) const {
    for (int i = 0; i < kVersionBoxCount; ++i) {
        bool wanted = (mask & kVersionBits[i]) != 0;
        // A click toggles, so a box already in the wanted state is left alone. With mask 0x80 just
        // the kXp box ends up ticked.
        if (Checked(kVersionBoxes[i]) != wanted) ASSERT_TRUE(ui::ClickAndWait(Control(kVersionBoxes[i])));
        ASSERT_EQ(wanted, Checked(kVersionBoxes[i]));
    }
}

void BuilderTest::PressAndFinish(int id) const {
    ASSERT_TRUE(ui::ClickAndWait(Control(id), 10000)) << "button " << id << " did not finish";
}

HWND BuilderTest::ExpectMessage(const std::string& text, UINT icon, std::vector<int> buttons) {
    ui::MessageBoxView view;
    EXPECT_TRUE(ui::WaitForMessageBox(m_process.Id(), view)) << "no message box: " << text;
    // The checks below are non-fatal, so the box is returned even when its text is wrong and the
    // caller can still answer it.
    if (!view.window) return 0;
    EXPECT_EQ("Tarnwick", view.title);
    EXPECT_EQ(text, view.text);
    EXPECT_EQ(icon, view.icon) << view.text;
    EXPECT_EQ(buttons, view.buttons) << view.text;
    return view.window;
}

void BuilderTest::Acknowledge(const std::string& text, UINT icon) {
    HWND box = ExpectMessage(text, icon);
    if (box) Answer(box, IDOK);
}

void BuilderTest::AddFiles(const std::string& folder, const std::vector<std::string>& names) {
    Press(kAdd);
    HWND dialog = ui::WaitForFileDialog(m_process.Id(), "Open");
    ASSERT_TRUE(dialog) << "no Add dialog";
    ASSERT_TRUE(ui::ChangeFolder(dialog, folder));
    std::string typed;
    // Several names are typed quoted and separated by spaces, as "c.txt" "a.txt"; a single name
    // goes in bare.
    for (const std::string& name : names) typed += (typed.empty() ? "\"" : " \"") + name + "\"";
    ASSERT_TRUE(ui::AnswerFileDialog(dialog, names.size() == 1 ? names[0] : typed));
}

void BuilderTest::CreateSucceeds(const std::string& output, int files) {
    Press(kCreate);
    std::ostringstream text;
    text << output << " successfully created from " << files << " files.";
    Acknowledge(text.str(), MB_ICONINFORMATION);
}

void BuilderTest::ExpectInstaller(const std::string& installer, const std::string& copyName,
                                  const std::vector<std::string>& report) {
    // The platform's own loader finds the package: "IDR_EXE"/130, language 0, a ZIP.
    HMODULE image = ::LoadLibraryExA(installer.c_str(), 0, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(image) << installer;
    HRSRC resource = ::FindResourceExA(image, "IDR_EXE", MAKEINTRESOURCEA(130), 0);
    EXPECT_TRUE(resource) << "no package resource in " << installer;
    if (resource) {
        const char* bytes = (const char*)::LockResource(::LoadResource(image, resource));
        ASSERT_TRUE(bytes && ::SizeofResource(image, resource) > 4);
        EXPECT_EQ(std::string("PK\x03\x04"), std::string(bytes, 4));
    }
    ::FreeLibrary(image);

    std::string folder = m_folder + "installers\\";
    ::CreateDirectoryA(folder.c_str(), 0);
    // The copy is needed because the next Create may overwrite the installer at the same path.
    // TearDown leaves the folder in place for the later read-back.
    ASSERT_TRUE(::CopyFileA(installer.c_str(), (folder + copyName).c_str(), FALSE));
    std::string expected;
    for (const std::string& line : report) expected += line + "\n";
    ASSERT_TRUE(ui::WriteFileBytes(folder + copyName + ".expect", expected));
}
