// What the builder's dialog shows when it opens.
#include "BuilderFixture.h"

namespace {

using Startup = BuilderTest;

// One expected child window of the dialog, with the text it has when there is no store. The id -1
// stands for labels and group boxes. Rows are matched by position, so a control moved in the tab
// order needs its row moved too.
struct ControlRow {
    int id;
    const char* className;
    const char* text;
    int x, y, width, height;  // dialog units
    // Only the bits in styleMask are compared, so 0, 0 accepts whatever style there is. For the
    // project box the mask is CBS_DROPDOWNLIST | CBS_SORT, 0x103, and the style CBS_DROPDOWN, 2:
    // the row fails if the box is sorted or takes no typed text.
    LONG styleMask, style;
};

// A button's type is a number in the low bits and not a set of flags: BS_AUTOCHECKBOX is 3 and
// shares bit 0 with BS_DEFPUSHBUTTON, 1. The whole field has to be compared.
const LONG kButtonType = BS_TYPEMASK;
// (The scroll bar styles come and go with the bars themselves.)
const LONG kListStyle = LBS_SORT | LBS_MULTIPLESEL | LBS_NOTIFY;

// Every control of the main dialog, in tab order.
const ControlRow kControls[] = {
    {1005, "ListBox", "", 35, 60, 283, 79, kListStyle, kListStyle},
    {1001, "Button", "&Add", 334, 68, 43, 14, kButtonType, BS_PUSHBUTTON},
    {1006, "Button", "&Delete", 335, 94, 43, 14, kButtonType, BS_PUSHBUTTON},
    // Beside the file commands: a folder with everything below it.
    {IDC_ADD_FOLDER, "Button", "Add &Folder...", 326, 120, 59, 14, kButtonType, BS_PUSHBUTTON},
    {-1, "Static", "Path", 41, 303, 16, 8, 0, 0},
    {1003, "Edit", "", 65, 301, 264, 14, ES_AUTOHSCROLL, ES_AUTOHSCROLL},
    {1004, "Button", "Browse", 338, 301, 43, 14, kButtonType, BS_PUSHBUTTON},
    {1002, "Button", "Create", 269, 354, 50, 14, kButtonType, BS_DEFPUSHBUTTON},
    {2, "Button", "Close", 343, 354, 50, 14, kButtonType, BS_PUSHBUTTON},
    {1008, "ComboBox", "Project", 37, 22, 178, 57, CBS_DROPDOWNLIST | CBS_SORT, CBS_DROPDOWN},
    {1009, "Button", "Delete project", 228, 22, 50, 14, kButtonType, BS_PUSHBUTTON},
    {1010, "Button", "95", 25, 223, 24, 10, kButtonType, BS_AUTOCHECKBOX},
    {1011, "Button", "98", 55, 223, 24, 10, kButtonType, BS_AUTOCHECKBOX},
    {1012, "Button", "ME", 83, 223, 27, 10, kButtonType, BS_AUTOCHECKBOX},
    {1013, "Button", "NT35", 114, 223, 34, 10, kButtonType, BS_AUTOCHECKBOX},
    {1014, "Button", "NT4", 25, 244, 30, 10, kButtonType, BS_AUTOCHECKBOX},
    {1015, "Button", "2K", 55, 244, 25, 10, kButtonType, BS_AUTOCHECKBOX},
    {1016, "Button", "XP", 83, 244, 25, 10, kButtonType, BS_AUTOCHECKBOX},
    {1007, "Edit", "", 225, 221, 160, 14, ES_AUTOHSCROLL, ES_AUTOHSCROLL},
    {1017, "Edit", "", 225, 240, 160, 14, ES_AUTOHSCROLL, ES_AUTOHSCROLL},
    {-1, "Static", "Caption", 193, 223, 25, 8, 0, 0},
    {-1, "Static", "URL", 202, 242, 16, 8, 0, 0},
    {-1, "Button", "Web site", 187, 210, 208, 75, kButtonType, BS_GROUPBOX},
    {-1, "Button", "Windows versions", 22, 210, 160, 75, kButtonType, BS_GROUPBOX},
    {-1, "Button", "Output", 22, 289, 373, 56, kButtonType, BS_GROUPBOX},
    {-1, "Button", "Included files", 21, 48, 373, 102, kButtonType, BS_GROUPBOX},
    {-1, "Button", "Projects", 22, 9, 328, 35, kButtonType, BS_GROUPBOX},
    {1018, "Button", "About", 25, 354, 50, 14, kButtonType, BS_PUSHBUTTON},
    {1019, "Button", "Save project", 286, 22, 50, 14, kButtonType, BS_PUSHBUTTON},
    {1020, "Edit", "", 76, 162, 245, 14, ES_AUTOHSCROLL, ES_AUTOHSCROLL},
    {1021, "Button", "Browse", 333, 162, 50, 14, kButtonType, BS_PUSHBUTTON},
    {1022, "Edit", "", 76, 185, 246, 14, ES_AUTOHSCROLL, ES_AUTOHSCROLL},
    {1023, "Button", "Browse", 333, 185, 50, 14, kButtonType, BS_PUSHBUTTON},
    {-1, "Static", "License", 41, 164, 26, 8, 0, 0},
    {-1, "Static", "Information", 33, 188, 36, 8, 0, 0},
    {-1, "Button", "", 22, 153, 373, 53, kButtonType, BS_GROUPBOX},
    {1026, "Button", "2K3", 114, 244, 27, 10, kButtonType, BS_AUTOCHECKBOX},
    {1027, "Button", "Vista", 145, 245, 33, 10, kButtonType, BS_AUTOCHECKBOX},
    // The families after Vista, in a third row of the group, after Vista in tab order.
    {IDC_VERSION_7, "Button", "7", 25, 265, 24, 10, kButtonType, BS_AUTOCHECKBOX},
    {IDC_VERSION_8, "Button", "8", 55, 265, 24, 10, kButtonType, BS_AUTOCHECKBOX},
    {IDC_VERSION_81, "Button", "8.1", 83, 265, 27, 10, kButtonType, BS_AUTOCHECKBOX},
    {IDC_VERSION_10, "Button", "10", 114, 265, 27, 10, kButtonType, BS_AUTOCHECKBOX},
    {IDC_VERSION_11, "Button", "11", 145, 265, 27, 10, kButtonType, BS_AUTOCHECKBOX},
    // The compression, in a second row of the output's group.
    {-1, "Static", "Compression", 41, 325, 42, 8, 0, 0},
    {IDC_COMPRESSION, "ComboBox", "LZMA", 88, 322, 110, 40, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST},
};

TEST_F(Startup, DialogHasEveryControlWhereTheTemplatePutsIt) {
    Start();
    EXPECT_EQ("Create Setup", ui::Text(m_dialog));
    LONG style = ui::Style(m_dialog);
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the masked style is compared
    // as a whole; a test for non-zero would pass with a border alone.
    EXPECT_EQ((LONG)(WS_CAPTION | WS_SYSMENU), style & (WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(0, style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(GetWindowLongA(m_dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    // The window's icon cannot be asked for from another process under Wine; the
    // icon resource it is loaded from can be looked at.
    HMODULE image = LoadLibraryExA(m_exe.c_str(), 0, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(image);
    HICON icon = LoadIconA(image, MAKEINTRESOURCEA(128));
    EXPECT_TRUE(icon);
    ICONINFO info;
    BITMAP bitmap;
    // GetIconInfo makes new bitmaps that the caller has to delete, hence the two DeleteObject
    // calls below. The icon itself is shared by LoadIconA and is not destroyed.
    ASSERT_TRUE(icon && GetIconInfo(icon, &info));
    ASSERT_TRUE(GetObjectA(info.hbmMask, sizeof(bitmap), &bitmap));
    EXPECT_EQ(32, bitmap.bmWidth);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    FreeLibrary(image);

    RECT client;
    GetClientRect(m_dialog, &client);
    // Pixels for one dialog unit, taking the client area as 415 by 375 units. If it is 830 pixels
    // wide, scaleX is 2 and the file list at x 35 is expected at pixel 70. The dialog's font
    // decides the real factor, so it is measured.
    double scaleX = client.right / 415.0, scaleY = client.bottom / 375.0;
    std::vector<HWND> children;
    // GetWindow walks the direct children in Z order, which is the tab order of a dialog. The edit
    // field inside a combo box is a child of the combo, so it is not counted.
    for (HWND child = GetWindow(m_dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    // An assertion, because the loop uses a child's index for kControls too and would read past
    // its end if there were more children than rows.
    ASSERT_EQ(sizeof(kControls) / sizeof(kControls[0]), children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        const ControlRow& row = kControls[i];
        HWND child = children[i];
        SCOPED_TRACE(std::string("control ") + std::to_string(i) + " \"" + row.text + "\"");
        EXPECT_EQ(row.id, GetDlgCtrlID(child));
        EXPECT_EQ(row.className, ui::ClassName(child));
        EXPECT_EQ(row.text, ui::Text(child));
        EXPECT_EQ(row.style, ui::Style(child) & row.styleMask);
        EXPECT_TRUE(ui::IsVisible(child));
        EXPECT_TRUE(ui::IsEnabled(child));
        RECT rect = ui::RectInParent(child);
        EXPECT_NEAR(row.x * scaleX, rect.left, 2);
        EXPECT_NEAR(row.y * scaleY, rect.top, 2);
        EXPECT_NEAR(row.width * scaleX, rect.right - rect.left, 2);
        // Made a std::string, since two char pointers would be compared by address.
        if (row.className != std::string("ComboBox"))  // a combo's height is its own
            EXPECT_NEAR(row.height * scaleY, rect.bottom - rect.top, 2);
    }
    Close();
}

// A store and what the dialog has to show when it opens on it; an empty store means no file at
// all. Text and position of the project are separate, since -1 goes with "Project" when no last
// project is recorded but with an empty text when the recorded one is not found.
struct StartCase {
    const char* name;
    std::vector<std::string> store;
    const char* projectText;
    int selected;
    std::vector<std::string> projects;
    std::vector<std::string> files;
    const char* output;
    const char* caption;
    const char* url;
    const char* license;
    const char* info;
    std::vector<bool> boxes;  // 95 98 ME NT35 NT4 2K XP 2K3 Vista 7 8 8.1 10 11
};

// The winver here is 32 + 64 + 128 = 224, which ticks NT4, 2K and XP.
const std::vector<std::string> kDemoStore = {
    "[Demo]",
    "add01=C:\\Work\\Demo\\demo.exe",
    "add02=C:\\Work\\Demo\\readme.txt",
    "webcaption=Demo web site",
    "webURL=< web site URL >",
    "agreement=C:\\Work\\Demo\\license.txt",
    "info=",
    "winver=224",
    "out=C:\\Work\\Output\\demosetup.exe",
    "[CONFIG]",
    "last=Demo",
};

TEST_F(Startup, ShowsTheLastProjectOrAProposedName) {
    const std::vector<bool> none(kVersionBoxCount, false);
    // The other winver values, taken apart: 641 is 1 + 128 + 512, for 95, XP and Vista; 17536 is
    // 128 + 1024 + 16384, for XP, 7 and 11; 40968 is 8 + 8192 + 32768, of which only 8192 has a
    // box, 10. A section without winver leaves the boxes clear. With last=DEMO the settings of
    // [Demo] are still found, but no entry is selected; its files b.txt and a.txt change places
    // because the list is sorted.
    const StartCase cases[] = {
        {"no store", {}, "Project", -1, {}, {}, "", "", "", "", "", none},
        {"Demo created last", kDemoStore, "Demo", 0, {"Demo"},
         {"C:\\Work\\Demo\\demo.exe", "C:\\Work\\Demo\\readme.txt"},
         "C:\\Work\\Output\\demosetup.exe", "Demo web site", "< web site URL >",
         "C:\\Work\\Demo\\license.txt", "",
         {false, false, false, false, true, true, true, false, false, false, false, false, false,
          false}},
        {"last project deleted", {"[Other]", "add01=C:\\o.txt", "[CONFIG]", "last=Gone"}, "", -1,
         {"Other"}, {}, "", "Gone web site", "< web site URL >", "", "", none},
        {"last differs in case",
         {"[Demo]", "add01=C:\\b.txt", "add02=C:\\a.txt", "webcaption=Mine", "winver=641",
          "[CONFIG]", "last=DEMO"},
         "", -1, {"Demo"}, {"C:\\a.txt", "C:\\b.txt"}, "", "Mine", "< web site URL >", "", "",
         {true, false, false, false, false, false, true, false, true, false, false, false, false,
          false}},
        // New boxes with old ones; bits no box gives (0x8, 0x8000) are ignored.
        {"new families", {"[New]", "winver=17536", "[CONFIG]", "last=New"}, "New", 0, {"New"}, {},
         "", "New web site", "< web site URL >", "", "",
         {false, false, false, false, false, false, true, false, false, true, false, false,
          false, true}},
        {"unknown bits", {"[Odd]", "winver=40968", "[CONFIG]", "last=Odd"}, "Odd", 0, {"Odd"}, {},
         "", "Odd web site", "< web site URL >", "", "",
         {false, false, false, false, false, false, false, false, false, false, false, false,
          true, false}},
        {"projects in file order",
         {"[Zed]", "add01=C:\\z.txt", "[Alpha]", "add01=C:\\a.txt", "[CONFIG]", "last=Alpha",
          "[Beta]", "add01=C:\\b.txt"},
         "Alpha", 1, {"Zed", "Alpha", "Beta"}, {"C:\\a.txt"}, "", "Alpha web site",
         "< web site URL >", "", "", none},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileA(StorePath().c_str());
        if (!c.store.empty()) WriteStore(c.store);
        Start();
        EXPECT_EQ(c.projectText, FieldText(kProject));
        EXPECT_EQ(c.selected, SelectedProject());
        EXPECT_EQ(c.projects, Projects());
        EXPECT_EQ(c.files, Files());
        EXPECT_TRUE(ui::ListSelection(Control(kFiles)).empty());
        EXPECT_EQ(c.output, FieldText(kOutput));
        EXPECT_EQ(c.caption, FieldText(kCaption));
        EXPECT_EQ(c.url, FieldText(kUrl));
        EXPECT_EQ(c.license, FieldText(kLicense));
        EXPECT_EQ(c.info, FieldText(kInfo));
        EXPECT_EQ(c.boxes, VersionBoxStates());
        EXPECT_EQ(Control(kFiles), ui::FocusedWindow(m_dialog));
        // The dialog is closed before the store is looked at, so anything written on the way out
        // counts as well.
        Close();
        // Opening and closing writes nothing.
        if (c.store.empty()) EXPECT_FALSE(ui::FileExists(StorePath()));
        else EXPECT_EQ(c.store, StoreLines());
    }
}

TEST_F(Startup, CloseEscapeAndTheCloseBoxEndTheProgramWithoutSaving) {
    WriteStore(kDemoStore);
    // The Close button has the id IDCANCEL, and the dialog manager turns Escape in an edit field
    // into the same command; SC_CLOSE is what the title bar's close box sends. It is posted, so
    // the test does not wait inside a dialog that is ending.
    const struct { const char* how; void (*act)(HWND dialog); } ways[] = {
        {"Close", [](HWND d) { ui::Click(ui::Item(d, IDCANCEL)); }},
        {"Escape", [](HWND d) { ui::PressKey(ui::Item(d, kOutput), VK_ESCAPE); }},
        {"close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        Start();
        // An unsaved change in each run, so that a save on closing would show in the store.
        SetField(kCaption, "changed but not saved");
        way.act(m_dialog);
        // A question about the change would keep the program running and fail here. The store is
        // read only after the exit, and Close is not called because the program has already ended.
        EXPECT_TRUE(m_process.WaitForExit());
        EXPECT_EQ(kDemoStore, StoreLines());
    }
}

}  // namespace
