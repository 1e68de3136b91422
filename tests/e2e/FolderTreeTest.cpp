// Add Folder in the builder: the shell's folder dialog, the folder as one line of the file
// list and the store, and the installer it gives, installed and removed under Wine.
#include <shlobj.h>

#include "BuilderFixture.h"
#include "TreeCheck.h"

namespace {

class FolderTree : public BuilderTest {
protected:
    // Presses Add Folder and, in the folder dialog that opens on the folder of the last
    // file added, chooses that folder's first subfolder, as a user expanding it would.
    void AddFirstSubfolder() {
        ui::Click(ui::Item(m_dialog, IDC_ADD_FOLDER));
        HWND folders = 0;
        ASSERT_TRUE(ui::WaitUntil([&] {
            for (HWND w : ui::TopWindows(m_process.Id()))
                if (w != m_dialog) folders = w;
            return folders != 0;
        })) << "no folder dialog";
        EXPECT_EQ(m_dialog, ::GetWindow(folders, GW_OWNER));
        HWND tree = ::FindWindowExA(folders, 0, "SysTreeView32", 0);
        ASSERT_TRUE(tree);
        // The dialog walks the shell's namespace from the desktop down to the folder it
        // opens on, which takes long on a machine busy with many prefixes.
        HTREEITEM start = 0;
        ASSERT_TRUE(ui::WaitUntil([&] {
            start = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
            return start != 0;
        }, 4 * ui::kTimeout)) << "the folder dialog selected no folder";
        ::SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)start);
        HTREEITEM child = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)start);
        ASSERT_TRUE(child) << "the dialog did not open on the last file's folder";
        ASSERT_TRUE(::SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)child));
        ui::PostCommand(folders, IDOK);
        ASSERT_TRUE(ui::WaitForWindowGone(folders));
        ASSERT_TRUE(ui::Sync(m_dialog));
    }

    bool HasShortcut(int csidl, const std::string& name) {
        char folder[MAX_PATH] = "";
        if (FAILED(::SHGetFolderPathA(0, csidl, 0, 0, folder))) return false;
        return ::GetFileAttributesA((std::string(folder) + "\\" + name).c_str())
            != INVALID_FILE_ATTRIBUTES;
    }
};

const int kWindows7 = 0x400;   // the prefix's default Windows

TEST_F(FolderTree, AddedByTheFolderDialogInstallsAtItsPlacesAndIsRemoved) {
    std::string root = Folder() + "tree\\";
    ASSERT_TRUE(::CreateDirectoryA(root.c_str(), 0));
    tree::Make(root, ui::OwnFolder() + "..\\demo\\Demo.exe");
    Start();
    AddFiles(root, {"Tree.exe"});
    AddFirstSubfolder();
    EXPECT_EQ((std::vector<std::string>{root + "App\\", root + "Tree.exe"}), Files());
    EXPECT_EQ((std::vector<int>{0}), ui::ListSelection(Control(kFiles))) << "the folder just added";
    std::string output = Folder() + "TreeSetup.exe";
    SetField(kProject, "Tree");
    SetField(kOutput, output);
    SetVersionBoxes(kWindows7);
    CreateSucceeds(output, 1 + (int)tree::Files().size());
    std::vector<std::string> lines = StoreLines();
    ASSERT_LE(3u, lines.size());
    EXPECT_EQ("add01=" + root + "App\\", lines[1]);
    EXPECT_EQ("add02=" + root + "Tree.exe", lines[2]);
    // The folder line loads back as it was saved.
    Restart();
    EXPECT_EQ((std::vector<std::string>{root + "App\\", root + "Tree.exe"}), Files());
    Close();

    std::string target = Folder() + "installed\\Tree";
    ASSERT_EQ(0, tree::Run(output, "/S /TASKS=startmenu /D=" + target));
    tree::ExpectInstalled(root + "App\\", target + "\\", true);
    // Start-menu shortcuts for the top level's programs only.
    EXPECT_TRUE(HasShortcut(CSIDL_PROGRAMS, "Tree\\Tree.lnk")
                || HasShortcut(CSIDL_COMMON_PROGRAMS, "Tree\\Tree.lnk"));
    EXPECT_FALSE(HasShortcut(CSIDL_PROGRAMS, "Tree\\tool.lnk"));
    EXPECT_FALSE(HasShortcut(CSIDL_COMMON_PROGRAMS, "Tree\\tool.lnk"));

    std::string mine = "App\\data\\deep\\mine.txt";
    {
        HANDLE file = ::CreateFileA((target + "\\" + mine).c_str(), GENERIC_WRITE, 0, 0,
                                    CREATE_NEW, 0, 0);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        ::CloseHandle(file);
    }
    ASSERT_EQ(0, tree::Run(target + "\\Uninstall.exe", "/S"));
    tree::ExpectRemovedBut(target + "\\", mine);
}

// The tree made at build time on the host, where two names of one folder may differ only
// in case (Wine's own calls would open the first for the second).
TEST_F(FolderTree, TwoNamesOfOneFileInOneFolderAreRefused) {
    std::string root = ui::OwnFolder() + "case-clash\\";
    Start();
    AddFiles(root, {"Tree.exe"});
    AddFirstSubfolder();
    EXPECT_EQ((std::vector<std::string>{root + "App\\", root + "Tree.exe"}), Files());
    std::string output = Folder() + "ClashSetup.exe";
    SetField(kProject, "Clash");
    SetField(kOutput, output);
    Press(kCreate);
    Acknowledge("Input files " + root + "App\\docs\\CONFIG.INI and " + root
                + "App\\docs\\config.ini would be installed as one file: please keep only one "
                  "of them.");
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(output.c_str()));
    Close();
}

}  // namespace
