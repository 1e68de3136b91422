// The dialog templates the built runtime carries, read from TarnwickRuntime.exe under Wine
// and decoded field by field: the wizard frame 131 and the six pages 140 to 145, with every
// control's id, class, text, place and the styles its behaviour relies on.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

// The predefined class ordinals of a dialog template. 0x80 is 128, so a class field read as "#128"
// becomes kButton.
const WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82;
// An id of -1 is stored in a 16-bit field and comes back as 65535 once widened to int.
const int kNoId = 0xFFFF;
// A text that the page replaces before it is seen: not compared.
const char* const kRunTime = 0;

// Serves for expected and decoded controls alike. In a decoded one text and typeMask stay 0: the
// pointer owns nothing, so the decoded text is kept in Decoded::texts instead.
struct Item {
    int id;
    WORD kind;
    const char* text;  // "#134": the resource ordinal the control shows
    short x, y, cx, cy;
    DWORD style;     // bits that must be set, the control's type included
    DWORD typeMask;  // the bits that make up the type, compared exactly
};

// Holds copies, not pointers into the resource. items and texts run in parallel, one entry per
// control under the same index. Without a font in the template, points stays 0 and face stays
// empty.
struct Decoded {
    DWORD style = 0;
    short cx = 0, cy = 0;
    std::string caption, face;
    WORD points = 0;
    std::vector<Item> items;
    std::vector<std::string> texts;
};

std::string Narrow(const WCHAR* text) {
    // The buffer must hold the longest text of a template with its closing zero. Going through the
    // ANSI code page is enough for the plain English texts compared here.
    char buffer[512] = "";
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof buffer, 0, 0);
    return buffer;
}

// Reads a name-or-ordinal field and steps past it.
std::string ReadNameOrOrdinal(const WORD*& at) {
    // The word 0xFFFF announces an ordinal in the next word; anything else starts a
    // zero-terminated UTF-16 text. The words 0xFFFF, 134 give "#134" and move at by two.
    if (*at == 0xFFFF) {
        std::string ordinal = "#" + std::to_string(at[1]);
        at += 2;
        return ordinal;
    }
    std::string text = Narrow((const WCHAR*)at);
    // Stops one word past the closing zero, where the next field starts. An empty text is a single
    // zero word, so it moves at by one.
    while (*at++) {}
    return text;
}

// Walks the packed template from front to back. Its texts vary in length, so a field can be found
// only by reading all those before it, and one skipped or doubled read would shift everything
// after it. Returns false for a form it doesn't handle, and out may then be partly filled.
bool Decode(const void* data, Decoded& out) {
    const DLGTEMPLATE* head = (const DLGTEMPLATE*)data;
    // An extended template begins with a version word and then 0xFFFF, which lands in the high
    // half of what is read here as the style.
    if (HIWORD(head->style) == 0xFFFF) return false;  // an extended template
    out.style = head->style;
    out.cx = head->cx;
    out.cy = head->cy;
    // DLGTEMPLATE is 18 bytes; its menu field follows at once.
    const WORD* at = (const WORD*)((const BYTE*)data + 18);
    // A missing menu and the standard class are each stored as one zero word, which reads as an
    // empty text. The reads are needed even so, to bring at to the caption.
    if (ReadNameOrOrdinal(at) != "") return false;  // no menu
    if (ReadNameOrOrdinal(at) != "") return false;  // the standard dialog class
    out.caption = ReadNameOrOrdinal(at);
    // Point size and face name are present only with this style bit. Reading them without it would
    // eat the start of the first control.
    if (head->style & DS_SETFONT) {
        out.points = *at++;
        out.face = ReadNameOrOrdinal(at);
    }
    for (int i = 0; i < head->cdit; ++i) {
        // Each control starts on a 4-byte boundary, while the text before it may end on any even
        // address. An address ending in 6 moves up to 8; one ending in 8 stays.
        at = (const WORD*)(((UINT_PTR)at + 3) & ~(UINT_PTR)3);
        const DLGITEMTEMPLATE* item = (const DLGITEMTEMPLATE*)at;
        Item decoded = {item->id, 0, 0, item->x, item->y, item->cx, item->cy, item->style, 0};
        // The fixed part of a control is 18 bytes as well, and its class field follows without a
        // gap.
        at = (const WORD*)((const BYTE*)at + 18);
        // A predefined class, by its ordinal or by its name.
        std::string kind = ReadNameOrOrdinal(at);
        // Names are folded into ordinals, ignoring case, so a template passes whichever of the two
        // forms its resource compiler chose.
        if (!lstrcmpiA(kind.c_str(), "button")) kind = "#128";
        if (!lstrcmpiA(kind.c_str(), "edit")) kind = "#129";
        if (!lstrcmpiA(kind.c_str(), "static")) kind = "#130";
        // A control of any other class, such as a common control, has no ordinal here and makes
        // the whole template fail.
        if (kind[0] != '#') return false;
        // Skips the # and converts the rest: "#129" gives 129, which is kEdit.
        decoded.kind = (WORD)atoi(kind.c_str() + 1);
        out.texts.push_back(ReadNameOrOrdinal(at));
        WORD extra = *at++;
        at = (const WORD*)((const BYTE*)at + extra);
        out.items.push_back(decoded);
    }
    return true;
}

// What one template must hold. The controls stand in the template's own order, which is also the
// tab order, so swapping two of them is a failure.
struct TemplateCase {
    int id;
    short cx, cy;
    const char* caption;
    std::vector<Item> items;
};

// SS_LEFT is 0, so asking for its bits alone would accept any static control. The type mask makes
// the comparison real, because the type bits must then equal 0.
const DWORD kText = SS_LEFT, kStaticType = SS_TYPEMASK, kButtonType = 0xF;
// The first control on each of the six pages; its text is the number of the bitmap resource, not a
// caption.
const Item kSidePicture = {kNoId, kStatic, "#134", 0, 0, 107, 193, SS_BITMAP, kStaticType};

// Edit controls carry a type mask of 0, since their behaviour comes from separate style bits and
// not from a type number; for them only the listed bits are required. Sizes and places are in
// dialog units, not pixels.
std::vector<TemplateCase> Templates() {
    // BS_PUSHBUTTON is 0 too. Together with kButtonType it demands a plain push button, so a
    // default push button, type 1, would fail.
    const DWORD push = BS_PUSHBUTTON | WS_TABSTOP;
    return {
        {131, 320, 221, "Wizard", {
            {IDCANCEL, kButton, "Cancel", 210, 200, 50, 14, push, kButtonType},
            {12325, kButton, "Finish", 265, 200, 50, 14, push, kButtonType},
            {12324, kButton, "Next >", 155, 200, 50, 14, push, kButtonType},
            {12323, kButton, "< Back", 105, 200, 50, 14, push, kButtonType},
            {1010, kStatic, "", 0, 0, 320, 193, SS_ETCHEDFRAME, kStaticType}}},
        {140, 321, 193, "", {
            kSidePicture,
            {1018, kStatic, kRunTime, 125, 15, 175, 34, kText, kStaticType},
            {1022, kStatic, kRunTime, 125, 58, 175, 9, kText, kStaticType},
            {kNoId, kStatic, "It is recommended that you close all other applications before "
             "continuing.", 126, 76, 178, 19, kText, kStaticType},
            {kNoId, kStatic, "Click Next to continue, or Cancel to exit Setup.", 126, 102, 148,
             8, kText, kStaticType},
            {1005, kStatic, kRunTime, 127, 154, 169, 8, kText, kStaticType}}},
        {141, 321, 193, "", {
            kSidePicture,
            {1017, kEdit, "", 125, 66, 186, 84,
             ES_MULTILINE | ES_READONLY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 0},
            {1018, kStatic, "License agreement", 125, 15, 175, 20, kText, kStaticType},
            {kNoId, kStatic, "Please read the following License Agreement. You must accept "
             "the terms of this agreement before continuing with the installation.", 125, 35,
             175, 25, kText, kStaticType},
            {1011, kButton, "I Accept the Agreement", 130, 159, 160, 10, BS_AUTORADIOBUTTON,
             kButtonType},
            {1012, kButton, "I Do Not Accept the Agreeement", 130, 174, 160, 10,
             BS_AUTORADIOBUTTON, kButtonType}}},
        {142, 321, 193, "", {
            kSidePicture,
            {1018, kStatic, "Information", 125, 15, 175, 20, kText, kStaticType},
            {kNoId, kStatic, "When you are ready to continue with Setup, click Next.", 125,
             35, 175, 25, kText, kStaticType},
            {1017, kEdit, "", 125, 66, 186, 109,
             ES_MULTILINE | ES_READONLY | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP,
             0}}},
        {143, 321, 193, "", {
            kSidePicture,
            {1018, kStatic, "Select Destination Location", 125, 15, 175, 20, kText,
             kStaticType},
            {1022, kStatic, kRunTime, 125, 35, 175, 16, kText, kStaticType},
            {1017, kEdit, "", 125, 115, 187, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
            {1021, kButton, "Browse", 255, 134, 50, 14, push, kButtonType},
            {1023, kStatic, kRunTime, 126, 66, 173, 8, kText, kStaticType},
            {kNoId, kStatic, "To continue, click Next. If you would like to select a "
             "different folder, click Browse.", 126, 82, 181, 20, kText, kStaticType}}},
        {144, 321, 193, "", {
            kSidePicture,
            {1018, kStatic, "Select Additional Tasks", 125, 15, 175, 20, kText, kStaticType},
            {kNoId, kStatic, "Which additional tasks should be perfomed?", 125, 35, 175, 25,
             kText, kStaticType},
            {1022, kButton, "Create shortcut on the desktop", 127, 65, 113, 10,
             BS_AUTOCHECKBOX | WS_TABSTOP, kButtonType},
            {1023, kButton, "Create shortcut in the Start Menu", 127, 84, 120, 10,
             BS_AUTOCHECKBOX | WS_TABSTOP, kButtonType},
            {1024, kButton, "Create shortcut in the Startup folder", 127, 103, 127, 10,
             BS_AUTOCHECKBOX | WS_TABSTOP, kButtonType}}},
        {145, 321, 193, "", {
            kSidePicture,
            {1018, kStatic, "Ready to Install", 125, 15, 175, 20, kText, kStaticType},
            {1022, kStatic, kRunTime, 125, 35, 175, 25, kText, kStaticType},
            {kNoId, kStatic, "Click Finish to continue with the installation, or click Back "
             "if you want to review or change any settings.", 126, 68, 171, 28, kText,
             kStaticType}}},
    };
}

std::string BinFolder() {
    char path[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(0, path, MAX_PATH);
    // Built from the returned length. The result keeps its last backslash, so a file name can be
    // added directly.
    std::string folder(path, length);
    return folder.substr(0, folder.rfind('\\') + 1);
}

TEST(RuntimeDialogTemplatesTest, FrameAndPagesHoldTheirControls) {
    // Loaded as data, the program is mapped for its resources and none of its code runs.
    HMODULE runtime = ::LoadLibraryExA((BinFolder() + "TarnwickRuntime.exe").c_str(), 0,
                                       LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(runtime != 0);
    for (const TemplateCase& c : Templates()) {
        SCOPED_TRACE("template " + std::to_string(c.id));
        HRSRC found = ::FindResourceW(runtime, MAKEINTRESOURCEW(c.id), RT_DIALOG);
        ASSERT_TRUE(found != 0);
        Decoded d;
        // The locked memory belongs to the module, so it needs no release of its own but can be
        // read only until FreeLibrary.
        ASSERT_TRUE(Decode(::LockResource(::LoadResource(runtime, found)), d));
        EXPECT_EQ(c.cx, d.cx);
        EXPECT_EQ(c.cy, d.cy);
        EXPECT_EQ(c.caption, d.caption);
        // These two checks also prove that the template names a font at all, as both fields would
        // otherwise keep their empty defaults.
        EXPECT_EQ(8, d.points);
        EXPECT_EQ("MS Sans Serif", d.face);
        if (c.id == 131) {
            const DWORD frame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
            EXPECT_EQ(frame, d.style & frame);
            EXPECT_EQ(0u, d.style & WS_CHILD);
        } else {
            // Made hidden and disabled; the wizard shows and enables the page.
            EXPECT_EQ((DWORD)(WS_CHILD | WS_DISABLED), d.style & (WS_CHILD | WS_DISABLED));
            // WS_CAPTION consists of two bits, border and dialog frame, so comparing with 0 rules
            // out a page with just one of them as well.
            EXPECT_EQ(0u, d.style & (WS_VISIBLE | WS_CAPTION | WS_POPUP));
        }
        // Has to stop the test on a difference, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(c.items.size(), d.items.size());
        for (size_t i = 0; i < c.items.size(); ++i) {
            const Item& want = c.items[i];
            const Item& got = d.items[i];
            SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(want.id));
            EXPECT_EQ(want.id, got.id);
            EXPECT_EQ(want.kind, got.kind);
            // A null text marks one filled in at run time. Its place, class and styles are still
            // compared.
            if (want.text) {
                EXPECT_EQ(want.text, d.texts[i]);
            }
            EXPECT_EQ(want.x, got.x);
            EXPECT_EQ(want.y, got.y);
            EXPECT_EQ(want.cx, got.cx);
            EXPECT_EQ(want.cy, got.cy);
            // Two comparisons are needed. Type numbers share bits: a check box of type 3 wanted
            // and an owner-drawn button of type 0xB found would pass the second line, since 0xB &
            // 3 is 3, and only the first tells them apart. The second then asks for the remaining
            // styles and lets extra ones through.
            EXPECT_EQ(want.style & want.typeMask, got.style & want.typeMask);
            EXPECT_EQ(want.style, got.style & want.style);
            // Each control is visible and enabled by itself, even on a page that starts hidden and
            // disabled, so showing and enabling the page is enough.
            EXPECT_TRUE(got.style & WS_VISIBLE);
            EXPECT_FALSE(got.style & WS_DISABLED);
        }
    }
    ::FreeLibrary(runtime);
}

}  // namespace
