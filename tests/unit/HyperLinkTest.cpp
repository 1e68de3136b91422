// The web link on a real dialog under Wine: its texts, tooltip, cursor, hover underline,
// size, and what a click starts. Clicks start RecordCommandLine.exe, registered in this
// prefix as the open command of http addresses and of HTML documents, never a browser.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "framework/Dialog.h"
#include "runtime/controls/HyperLink.h"
#include "tests/tools/RecordingBrowser.h"
#include "tests/unit/MessagePump.h"
#include "tests/text/TestText.h"

namespace {

const int kLinkId = 1005;

// The link with its warning beep counted instead of sounded.
class RecordingLink : public HyperLink {
public:
    RecordingLink() : m_beeps(0) {}
    int m_beeps;

protected:
    virtual void SignalOpenFailure() { ++m_beeps; }
};

class LinkDialog : public Dialog {
public:
    LinkDialog() : Dialog(100) {}
    RecordingLink m_link;
    RecordingLink m_right, m_centre, m_middle, m_empty;

protected:
    virtual void DoDataExchange(DataExchange& dx) {
        dx.Control(kLinkId, m_link);
        dx.Control(1006, m_right);
        dx.Control(1007, m_centre);
        dx.Control(1008, m_middle);
        dx.Control(1009, m_empty);
    }
};

// The control's rectangle in its dialog's client coordinates.
RECT RectInParent(HWND control) {
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(0, ::GetParent(control), (POINT*)&rect, 2);
    return rect;
}

SIZE TextExtent(HWND control, const char* text) {
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, (HFONT)::SendMessageA(control, WM_GETFONT, 0, 0));
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return size;
}

bool IsUnderlined(HWND control) {
    HFONT font = (HFONT)::SendMessageA(control, WM_GETFONT, 0, 0);
    LOGFONTA description;
    if (!font || !::GetObjectA(font, sizeof description, &description)) return false;
    return description.lfUnderline != 0;
}

// The tooltip that has tool 1 of the control, and its text.
struct FindTipData {
    HWND control;
    HWND tip;
};

BOOL CALLBACK FindTip(HWND window, LPARAM data) {
    FindTipData* find = (FindTipData*)data;
    char name[64];
    ::GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, TOOLTIPS_CLASSA) != 0) return TRUE;
    TOOLINFOA info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = find->control;
    info.uId = 1;
    if (!::SendMessageA(window, TTM_GETTOOLINFOA, 0, (LPARAM)&info)) return TRUE;
    find->tip = window;
    return FALSE;
}

HWND ToolTipOf(HWND control) {
    FindTipData find = {control, 0};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindTip, (LPARAM)&find);
    return find.tip;
}

String ToolTipText(HWND control) {
    HWND tip = ToolTipOf(control);
    if (!tip) return String("<no tooltip>");
    char text[1024] = "";
    TOOLINFOA info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = control;
    info.uId = 1;
    info.lpszText = text;
    ::SendMessageA(tip, TTM_GETTEXTA, sizeof text, (LPARAM)&info);
    return String(text);
}

RECT ToolRect(HWND control) {
    RECT rect = {0, 0, 0, 0};
    HWND tip = ToolTipOf(control);
    if (!tip) return rect;
    TOOLINFOA info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = control;
    info.uId = 1;
    ::SendMessageA(tip, TTM_GETTOOLINFOA, 0, (LPARAM)&info);
    return info.rect;
}

void Click(HWND control) {
    ::PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::PostMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    PumpMessages(50);
}

void MoveCursorOnto(HWND control) {
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ::PostMessageA(control, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
}

void MoveCursorAway() { ::SetCursorPos(1000, 740); }

class HyperLinkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterRecordingBrowser(); }

    virtual void SetUp() {
        ClearRecordedLaunches();
        MoveCursorAway();
        ASSERT_TRUE(m_dialog.Create(100, 0));
        m_link = m_dialog.m_link.GetSafeHwnd();
        ASSERT_TRUE(m_link != 0);
    }
    virtual void TearDown() { m_dialog.DestroyWindow(); }

    // Clicks the link at each address in turn; each click must start the recorder once,
    // by the command before the placeholder and then the address in quotes.
    void ExpectClicksStart(const String& command, const String* addresses, int count) {
        for (int i = 0; i < count; ++i) {
            ClearRecordedLaunches();
            m_dialog.m_link.SetUrl(addresses[i]);
            Click(m_link);
            EXPECT_STREQ(WaitForRecordedLaunch().c_str(),
                         (command + "\"" + addresses[i] + "\"\r\n").c_str());
        }
    }

    LinkDialog m_dialog;
    HWND m_link;
};

// An address as long as the link takes, filled up with the given letter.
String LongestAddress(char fill) {
    String address("http://example.test/");
    while (address.Length() < HyperLink::kLongestAddress) address += fill;
    return address;
}

TEST_F(HyperLinkTest, BindingTakesTheTemplateTextAsAddressAndReportsClicks) {
    EXPECT_TEXT_EQ(GetWindowString(m_link).c_str(), "Web site");
    EXPECT_TEXT_EQ(ToolTipText(m_link).c_str(), "Web site");
    EXPECT_TRUE(::GetWindowLongA(m_link, GWL_STYLE) & SS_NOTIFY);
    // An empty static shows the address, which is then empty too.
    EXPECT_TEXT_EQ(GetWindowString(m_dialog.m_empty.GetSafeHwnd()).c_str(), "");
}

struct TextCase {
    const char* caption;
    const char* url;
};

const TextCase kTexts[] = {
    {"Visit the Demo web site", "http://example.test/demo"},
    {"Caption only", ""},
    {"http://example.test/?a=1&b=2", "http://example.test/?a=1&b=2"},
    {"x", "http://example.test/a-much-longer-address/than-the-caption/index.html"},
};

TEST_F(HyperLinkTest, ShowsTheCaptionAndTipsTheAddress) {
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.caption);
        m_dialog.m_link.SetCaption(c.caption);
        m_dialog.m_link.SetUrl(c.url);
        EXPECT_TEXT_EQ(GetWindowString(m_link).c_str(), c.caption);
        EXPECT_TEXT_EQ(ToolTipText(m_link).c_str(), c.url);
        // The tip covers the whole link as it is now.
        RECT client, tool = ToolRect(m_link);
        ::GetClientRect(m_link, &client);
        EXPECT_TRUE(::EqualRect(&client, &tool));
    }
    // Ampersands are shown, not taken as mnemonic prefixes.
    EXPECT_TRUE(::GetWindowLongA(m_link, GWL_STYLE) & SS_NOPREFIX);
}

TEST_F(HyperLinkTest, ShowsTheHandCursor) {
    ::SendMessageA(m_link, WM_SETCURSOR, (WPARAM)m_link, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(0, MAKEINTRESOURCEA(32649)));
}

TEST_F(HyperLinkTest, UnderlinesWhileTheMouseIsOverIt) {
    EXPECT_FALSE(IsUnderlined(m_link));
    MoveCursorOnto(m_link);
    PumpMessages(20);
    EXPECT_TRUE(IsUnderlined(m_link));
    // The hover timer keeps the underline while the pointer stays.
    PumpMessages(350);
    EXPECT_TRUE(IsUnderlined(m_link));

    MoveCursorAway();
    DWORD start = ::GetTickCount();
    while (IsUnderlined(m_link) && ::GetTickCount() - start < 2000) PumpMessages(10);
    EXPECT_FALSE(IsUnderlined(m_link));
    EXPECT_LT(::GetTickCount() - start, 400u);

    // And again on the next visit.
    MoveCursorOnto(m_link);
    PumpMessages(20);
    EXPECT_TRUE(IsUnderlined(m_link));
    MoveCursorAway();
    PumpMessages(300);
    EXPECT_FALSE(IsUnderlined(m_link));
}

TEST_F(HyperLinkTest, LetsGoOfItsWindowWhenTheWindowIsDestroyed) {
    MoveCursorOnto(m_link);
    PumpMessages(20);
    ASSERT_TRUE(IsUnderlined(m_link));
    m_dialog.DestroyWindow();
    EXPECT_EQ(m_dialog.m_link.GetSafeHwnd(), (HWND)0);
    // The hover timer had been running; nothing of it may reach the object now.
    PumpMessages(300);
    // The same object takes over the link of a new dialog.
    ASSERT_TRUE(m_dialog.Create(100, 0));
    EXPECT_TRUE(m_dialog.m_link.GetSafeHwnd() != 0);
    HWND link = m_dialog.m_link.GetSafeHwnd();
    EXPECT_TEXT_EQ(ToolTipText(link).c_str(), "Web site");
    MoveCursorOnto(link);
    PumpMessages(20);
    EXPECT_TRUE(IsUnderlined(link));
}

TEST_F(HyperLinkTest, FitsItsWidthToTheCaption) {
    RECT before = RectInParent(m_link);
    RECT units = {0, 0, 169, 8};
    ::MapDialogRect(m_dialog.GetSafeHwnd(), &units);

    const char* longCaption = "Visit the web site of the Demo product for news, updates and help";
    m_dialog.m_link.SetCaption(longCaption);
    RECT wide = RectInParent(m_link);
    SIZE extent = TextExtent(m_link, longCaption);
    EXPECT_EQ(wide.right - wide.left, extent.cx);
    EXPECT_EQ(wide.bottom - wide.top, extent.cy);
    EXPECT_GT(wide.right - wide.left, units.right);
    EXPECT_EQ(wide.left, before.left);
    EXPECT_EQ(wide.top, before.top);

    m_dialog.m_link.SetCaption("Web");
    RECT narrow = RectInParent(m_link);
    EXPECT_EQ(narrow.right - narrow.left, TextExtent(m_link, "Web").cx);
    EXPECT_LT(narrow.right - narrow.left, units.right);
    EXPECT_EQ(narrow.left, before.left);
    EXPECT_EQ(narrow.top, before.top);
}

TEST_F(HyperLinkTest, KeepsTheEdgeItsAlignmentNames) {
    struct AlignCase {
        HyperLink* link;
        int id;
    };
    // The template rectangles, in dialog units: right-aligned, centred, centred image.
    RECT right = {127, 20, 127 + 169, 28}, centre = {127, 40, 127 + 169, 48},
         middle = {127, 60, 127 + 169, 80};
    HWND dialog = m_dialog.GetSafeHwnd();
    ::MapDialogRect(dialog, &right);
    ::MapDialogRect(dialog, &centre);
    ::MapDialogRect(dialog, &middle);

    const char* caption = "A caption wider than the template gives room for";
    m_dialog.m_right.SetCaption(caption);
    m_dialog.m_centre.SetCaption(caption);
    m_dialog.m_middle.SetCaption(caption);
    SIZE extent = TextExtent(m_dialog.m_right.GetSafeHwnd(), caption);

    RECT r = RectInParent(m_dialog.m_right.GetSafeHwnd());
    EXPECT_EQ(r.right, right.right);
    EXPECT_EQ(r.right - r.left, extent.cx);
    EXPECT_EQ(r.top, right.top);

    RECT c = RectInParent(m_dialog.m_centre.GetSafeHwnd());
    EXPECT_NEAR((c.left + c.right) / 2.0, (centre.left + centre.right) / 2.0, 1.0);
    EXPECT_EQ(c.right - c.left, extent.cx);
    EXPECT_EQ(c.top, centre.top);

    RECT m = RectInParent(m_dialog.m_middle.GetSafeHwnd());
    EXPECT_EQ(m.left, middle.left);
    EXPECT_NEAR((m.top + m.bottom) / 2.0, (middle.top + middle.bottom) / 2.0, 1.0);
    EXPECT_EQ(m.bottom - m.top, extent.cy);
}

TEST_F(HyperLinkTest, ClickWithoutAddressOpensNothingAndDoesNotBeep) {
    m_dialog.m_link.SetCaption("Caption only");
    m_dialog.m_link.SetUrl("");
    Click(m_link);
    EXPECT_EQ(m_dialog.m_link.m_beeps, 0);
    PumpMessages(1000);
    EXPECT_TEXT_EQ(RecordedLaunches().c_str(), "");
    EXPECT_EQ(HyperLink::OpenUrl("", SW_SHOW, true), 36);
}

TEST_F(HyperLinkTest, ClickOpensTheAddressThroughTheShell) {
    // The longest address the link takes goes through the shell whole as well.
    String longAddress = LongestAddress('y');
    const String addresses[] = {"http://example.test/demo?a=1&b=2", longAddress};
    m_dialog.m_link.SetCaption("Demo");
    ExpectClicksStart(RecorderCommand("http") + " ", addresses, 2);
    EXPECT_EQ(m_dialog.m_link.m_beeps, 0);
}

TEST_F(HyperLinkTest, ClickInANewWindowFallsBackToTheHtmlClassCommand) {
    // No "new" verb is registered for http, so the shell refuses it and the link runs
    // the HTML document class's open command, with the address whole up to the longest
    // the link takes.
    String longAddress = LongestAddress('x');
    const String addresses[] = {"http://example.test/new window", longAddress};
    m_dialog.m_link.m_openInNewWindow = true;
    m_dialog.m_link.SetCaption("Demo");
    ExpectClicksStart(RecorderCommand("html") + "  ", addresses, 2);
    EXPECT_EQ(m_dialog.m_link.m_beeps, 0);
}

TEST_F(HyperLinkTest, RealPointerHoversAndClicksTheShownLink) {
    // As a user would: the pointer moved onto the shown link and the button pressed and
    // released there, through the system's input queue.
    m_dialog.Show(SW_SHOW);
    ::UpdateWindow(m_dialog.GetSafeHwnd());
    m_dialog.m_link.SetCaption("Demo web site");
    m_dialog.m_link.SetUrl("http://example.test/real");
    PumpMessages(100);
    RECT rect;
    ::GetWindowRect(m_link, &rect);
    ::SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ::mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
    PumpMessages(150);
    EXPECT_TRUE(IsUnderlined(m_link));
    // Resting there shows the tooltip, which sees the mouse through the link.
    DWORD start = ::GetTickCount();
    while (!::IsWindowVisible(ToolTipOf(m_link)) && ::GetTickCount() - start < 3000)
        PumpMessages(20);
    EXPECT_TRUE(::IsWindowVisible(ToolTipOf(m_link)));
    ::mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    ::mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    PumpMessages(50);
    EXPECT_STREQ(WaitForRecordedLaunch().c_str(),
                 (RecorderCommand("http") + " \"http://example.test/real\"\r\n").c_str());
    MoveCursorAway();
    ::mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
    PumpMessages(300);
    EXPECT_FALSE(IsUnderlined(m_link));
}

TEST_F(HyperLinkTest, AddressWithAQuoteOrTooLongIsNotRunButBeeps) {
    String tooLong("http://example.test/");
    while (tooLong.Length() <= HyperLink::kLongestAddress) tooLong += 'x';
    const String addresses[] = {"http://example.test/\" --evil", "zzunknown:\"x", tooLong};
    for (const String& address : addresses) {
        SCOPED_TRACE(Utf8(address));
        for (int newWindow = 0; newWindow < 2; ++newWindow) {
            m_dialog.m_link.m_beeps = 0;
            m_dialog.m_link.m_openInNewWindow = newWindow != 0;
            m_dialog.m_link.SetUrl(address);
            Click(m_link);
            EXPECT_EQ(m_dialog.m_link.m_beeps, 1);
        }
    }
    PumpMessages(1000);
    EXPECT_TEXT_EQ(RecordedLaunches().c_str(), "");
}

TEST_F(HyperLinkTest, AddressNoWayCanOpenBeeps) {
    // Without an HTML class the fallback has nothing to run.
    UnregisterHtmlClass();
    m_dialog.m_link.SetUrl("zzunknown:nothing-opens-this");
    Click(m_link);
    EXPECT_EQ(m_dialog.m_link.m_beeps, 1);
    RegisterRecordingBrowser();
    PumpMessages(500);
    EXPECT_TEXT_EQ(RecordedLaunches().c_str(), "");
}

}  // namespace
