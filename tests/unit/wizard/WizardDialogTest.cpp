// Drives a real WizardDialog under Wine: the buttons are pressed with messages while the
// wizard runs modally, and each step checks the button states, the page shown and the
// hooks called, in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/wizard/WizardDialog.h"

namespace {

typedef std::vector<std::string> Log;

class TestPage : public WizardPage {
public:
    TestPage(const char* name, int id, Log& log) : WizardPage(id), m_name(name), m_log(log) {}

    int next = 0, back = 0;
    bool create = true, kill = true, queryCancel = true, finish = true, applies = true;

    const char* Name() const { return m_name; }
    bool IsCreatedPage() const { return m_created; }
    bool IsActivePage() const { return m_active; }
    HFONT TitleFont() const { return m_titleFont.Get(); }
    HBRUSH BackgroundBrush() const { return m_backgroundBrush.Get(); }

protected:
    bool Applies() const override { return applies; }
    bool OnInitDialog() override {
        WizardPage::OnInitDialog();
        SetTitleFont();
        return true;
    }
    bool OnCreatePage() override { Note("create"); return create; }
    void OnDestroyPage() override { Note("destroy"); }
    bool OnKillActive() override { Note("kill"); return kill; }
    void OnSetActive() override { Note("setactive"); }
    bool OnQueryCancel() override { Note("querycancel"); return queryCancel; }
    int OnWizardBack() override { Note("back"); return back; }
    int OnWizardNext() override { Note("next"); return next; }
    bool OnWizardFinish() override { Note("finish"); return finish; }
    bool OnCommand(int id, int code, HWND control) override {
        if (id == 1021 && code == BN_CLICKED) {
            Note("button");
            return true;
        }
        return WizardPage::OnCommand(id, code, control);
    }

private:
    void Note(const char* hook) { m_log.push_back(std::string(m_name) + "." + hook); }
    const char* m_name;
    Log& m_log;
};

class TestWizard : public WizardDialog {
public:
    TestWizard() : WizardDialog(200) { SetPlaceholderId(1010); }
    HWND Button(int id) const { return GetItem(id); }
    // States of Back, Next and Finish as "BNF" letters, "-" for a disabled button.
    std::string States() const {
        std::string s;
        s += ::IsWindowEnabled(GetItem(BACK_ID)) ? 'B' : '-';
        s += ::IsWindowEnabled(GetItem(NEXT_ID)) ? 'N' : '-';
        s += ::IsWindowEnabled(GetItem(FINISH_ID)) ? 'F' : '-';
        return s;
    }
};

// Runs the wizard modally and calls the script from inside its message loop.
std::function<void()> g_script;
TestWizard* g_wizard;

// A script that forgot to end the wizard must not hang the test.
void CALLBACK EndForgottenWizard(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(0, id);
    ADD_FAILURE() << "the script left the wizard open";
    g_wizard->EndDialog(-2);
}

// The script runs before the dialog manager first shows the wizard (it does so when its
// queue is empty), so the wizard stays unmapped: hiding a mapped window costs seconds
// under Wine without a window manager. Visibility is therefore read from the styles.
void CALLBACK RunScript(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(0, id);
    g_script();
}

INT_PTR RunWizard(TestWizard& wizard, std::function<void()> script) {
    g_wizard = &wizard;
    g_script = script;
    ::SetTimer(0, 0, 1, RunScript);
    UINT_PTR guard = ::SetTimer(0, 0, 10000, EndForgottenWizard);
    INT_PTR result = wizard.DoModal();
    ::KillTimer(0, guard);
    return result;
}

bool HasVisibleStyle(HWND hWnd) { return (::GetWindowLongA(hWnd, GWL_STYLE) & WS_VISIBLE) != 0; }

// Handles what is queued, the way the dialog's own modal loop does.
void Pump(HWND dialog) {
    MSG msg;
    while (::PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
        if (!::IsDialogMessageA(dialog, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

void Press(TestWizard& wizard, int id) {
    ::SendMessageA(wizard.Button(id), BM_CLICK, 0, 0);
    Pump(wizard.GetSafeHwnd());
}

enum Action { NEXT, BACK, FINISH, CANCEL };
const int kButton[] = {WizardDialog::NEXT_ID, WizardDialog::BACK_ID, WizardDialog::FINISH_ID,
                       IDCANCEL};
const char* const kActionName[] = {"Next", "Back", "Finish", "Cancel"};

struct Step {
    Action action;
    const char* hooks;   // the hooks called by the step, blank-separated
    const char* active;  // the page shown afterwards ("" when the wizard has ended)
    const char* states;  // Back, Next, Finish afterwards
};

std::string Join(const Log& log, size_t from) {
    std::string s;
    for (size_t i = from; i < log.size(); ++i) s += (s.empty() ? "" : " ") + log[i];
    return s;
}

class WizardDialogTest : public ::testing::Test {
protected:
    Log log;
    TestPage a{"A", 201, log}, b{"B", 202, log}, c{"C", 203, log};
    TestPage* pages[3] = {&a, &b, &c};
    TestWizard wizard;

    void AddPages(int count = 3) {
        for (int i = 0; i < count; ++i) wizard.AddPage(*pages[i], 201 + i);
    }

    std::string ActivePage() const {
        std::string name;
        for (TestPage* p : pages) {
            if (!p->IsActivePage()) continue;
            name += p->Name();
            EXPECT_TRUE(HasVisibleStyle(p->GetSafeHwnd())) << p->Name();
        }
        for (TestPage* p : pages)
            if (!p->IsActivePage() && p->GetSafeHwnd()) {
                EXPECT_FALSE(HasVisibleStyle(p->GetSafeHwnd())) << p->Name();
            }
        return name;
    }

    // Checks the state after start-up, then runs the steps.
    void RunSteps(const char* startHooks, const char* startStates, const Step* steps,
                  size_t count) {
        EXPECT_EQ(startHooks, Join(log, 0));
        EXPECT_EQ("A", ActivePage());
        EXPECT_EQ(startStates, wizard.States());
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i + 1 << ": "
                                            << kActionName[steps[i].action]);
            size_t before = log.size();
            Press(wizard, kButton[steps[i].action]);
            EXPECT_EQ(steps[i].hooks, Join(log, before));
            // The wizard's window lives on until the modal run returns.
            if (!*steps[i].active) return;
            EXPECT_EQ(steps[i].active, ActivePage());
            EXPECT_EQ(steps[i].states, wizard.States());
        }
    }
};

TEST_F(WizardDialogTest, WalksForwardAndBackAndFinishesFromAMiddlePage) {
    AddPages();
    const Step steps[] = {
        {NEXT, "A.next B.create A.kill B.setactive", "B", "BN-"},
        {NEXT, "B.next C.create B.kill C.setactive", "C", "B-F"},
        // Finish, once enabled, stays enabled on a middle page.
        {BACK, "C.back C.kill B.setactive", "B", "BNF"},
        {BACK, "B.back B.kill A.setactive", "A", "-N-"},
        // Windows made once are only shown again.
        {NEXT, "A.next A.kill B.setactive", "B", "BN-"},
        {NEXT, "B.next B.kill C.setactive", "C", "B-F"},
        {BACK, "C.back C.kill B.setactive", "B", "BNF"},
        // Every created page is asked, in list order, the last one included; then the
        // window's destruction lets every page go.
        {FINISH, "B.kill A.finish B.finish C.finish", "", ""},
    };
    size_t ended = 0;
    INT_PTR result = RunWizard(wizard, [&] {
        RunSteps("A.create A.setactive", "-N-", steps, sizeof(steps) / sizeof(steps[0]));
        ended = log.size();
    });
    EXPECT_EQ(12325, result);
    EXPECT_EQ("A.kill A.destroy B.kill B.destroy C.kill C.destroy", Join(log, ended));
    for (TestPage* p : pages) EXPECT_FALSE(p->IsCreatedPage()) << p->Name();
}

TEST_F(WizardDialogTest, RoutesByDialogIdAndAsksOnlyCreatedPages) {
    AddPages();
    a.next = 203;  // skips B
    c.back = 201;
    const Step steps[] = {
        {NEXT, "A.next C.create A.kill C.setactive", "C", "B-F"},
        {BACK, "C.back C.kill A.setactive", "A", "-N-"},
        {NEXT, "A.next A.kill C.setactive", "C", "B-F"},
        {FINISH, "C.kill A.finish C.finish", "", ""},
    };
    size_t ended = 0;
    INT_PTR result = RunWizard(wizard, [&] {
        RunSteps("A.create A.setactive", "-N-", steps, sizeof(steps) / sizeof(steps[0]));
        ended = log.size();
    });
    EXPECT_EQ(12325, result);
    EXPECT_EQ("A.kill A.destroy C.kill C.destroy", Join(log, ended));
    EXPECT_EQ(nullptr, b.GetSafeHwnd());
}

// A page that does not apply is stepped over both ways and never created; the last page
// that applies counts as the last.
TEST_F(WizardDialogTest, StepsOverPagesThatDoNotApply) {
    AddPages();
    b.applies = false;
    const Step steps[] = {
        {NEXT, "A.next C.create A.kill C.setactive", "C", "B-F"},
        {BACK, "C.back C.kill A.setactive", "A", "-N-"},
        {NEXT, "A.next A.kill C.setactive", "C", "B-F"},
        {FINISH, "C.kill A.finish C.finish", "", ""},
    };
    INT_PTR result = RunWizard(wizard, [&] {
        RunSteps("A.create A.setactive", "-N-", steps, sizeof(steps) / sizeof(steps[0]));
    });
    EXPECT_EQ(12325, result);
    EXPECT_EQ(nullptr, b.GetSafeHwnd());
}

TEST_F(WizardDialogTest, StartsOnTheFirstPageThatApplies) {
    AddPages();
    a.applies = false;
    c.applies = false;
    INT_PTR result = RunWizard(wizard, [&] {
        EXPECT_EQ("B.create B.setactive", Join(log, 0));
        EXPECT_EQ("B", ActivePage());
        // The only page that applies is first and last at once.
        EXPECT_EQ("--F", wizard.States());
        Press(wizard, WizardDialog::FINISH_ID);
    });
    EXPECT_EQ(12325, result);
    EXPECT_EQ(nullptr, a.GetSafeHwnd());
}

TEST_F(WizardDialogTest, StaysWhenAHookRefuses) {
    AddPages();
    const Step steps[] = {
        // A page that names itself is hidden and shown again, and Back is enabled even
        // on the first page, where it then does nothing.
        {NEXT, "A.next A.kill A.setactive", "A", "BN-"},
        {BACK, "A.back", "A", "BN-"},
        // An id that no page has, and -1, change nothing.
        {NEXT, "A.next", "A", "BN-"},
        {NEXT, "A.next", "A", "BN-"},
        // A page that refuses to be left keeps the next page hidden, already created.
        {NEXT, "A.next B.create A.kill", "A", "BN-"},
        {NEXT, "A.next A.kill B.setactive", "B", "BN-"},
        {NEXT, "B.next C.create B.kill C.setactive", "C", "B-F"},
        // The first page that refuses Finish stops it; later pages are not asked.
        {FINISH, "C.kill A.finish B.finish", "C", "B-F"},
        {FINISH, "C.kill A.finish B.finish C.finish", "", ""},
    };
    int step = 0;
    // The hooks' answers change between the steps.
    struct Answers { int next; bool kill; bool bFinish; };
    const Answers answers[] = {{201, true, true}, {0, true, true}, {999, true, true},
                               {-1, true, true},  {0, false, true}, {0, true, true},
                               {0, true, true},   {0, true, false}, {0, true, true}};
    INT_PTR result = RunWizard(wizard, [&] {
        EXPECT_EQ("-N-", wizard.States());
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << "step " << step + 1);
            a.next = answers[step].next;
            a.kill = answers[step].kill;
            b.finish = answers[step].bFinish;
            size_t before = log.size();
            Press(wizard, kButton[s.action]);
            EXPECT_EQ(s.hooks, Join(log, before));
            ++step;
            if (!*s.active) break;
            EXPECT_EQ(s.active, ActivePage());
            EXPECT_EQ(s.states, wizard.States());
        }
    });
    EXPECT_EQ(12325, result);
    EXPECT_EQ(9, step);
}

TEST_F(WizardDialogTest, PageThatRefusesCreationIsNotShown) {
    AddPages();
    b.create = false;
    const Step steps[] = {
        {NEXT, "A.next B.create", "A", "-N-"},
        // Its window exists now; it is not made again, and not asked again.
        {NEXT, "A.next A.kill B.setactive", "B", "BN-"},
        {CANCEL, "A.querycancel B.querycancel", "", ""},
    };
    INT_PTR result = RunWizard(wizard, [&] {
        RunSteps("A.create A.setactive", "-N-", steps, sizeof(steps) / sizeof(steps[0]));
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ("A.kill A.destroy B.kill B.destroy", Join(log, log.size() - 4));
}

TEST_F(WizardDialogTest, PageWithoutTemplateIsNotShown) {
    wizard.AddPage(a, 201);
    wizard.AddPage(b, 299);
    const Step steps[] = {
        {NEXT, "A.next", "A", "-N-"},
        {CANCEL, "A.querycancel", "", ""},
    };
    INT_PTR result = RunWizard(wizard, [&] {
        RunSteps("A.create A.setactive", "-N-", steps, sizeof(steps) / sizeof(steps[0]));
    });
    EXPECT_EQ(IDCANCEL, result);
}

TEST_F(WizardDialogTest, CancelAsksCreatedPagesAndTheFirstRefusalKeepsTheWizard) {
    AddPages();
    a.queryCancel = false;
    const Step steps[] = {
        {NEXT, "A.next B.create A.kill B.setactive", "B", "BN-"},
        {CANCEL, "A.querycancel", "B", "BN-"},
    };
    INT_PTR result = RunWizard(wizard, [&] {
        RunSteps("A.create A.setactive", "-N-", steps, sizeof(steps) / sizeof(steps[0]));
        a.queryCancel = true;
        size_t before = log.size();
        Press(wizard, IDCANCEL);
        EXPECT_EQ("A.querycancel B.querycancel", Join(log, before));
    });
    EXPECT_EQ(IDCANCEL, result);
}

TEST_F(WizardDialogTest, OnePageWizardCanOnlyFinish) {
    AddPages(1);
    INT_PTR result = RunWizard(wizard, [&] {
        EXPECT_EQ("--F", wizard.States());
        Press(wizard, WizardDialog::FINISH_ID);
    });
    EXPECT_EQ(12325, result);
    EXPECT_EQ("A.create A.setactive A.kill A.finish A.kill A.destroy", Join(log, 0));
}

TEST_F(WizardDialogTest, PagesSitOnThePlaceholderAndTheKeyboardEntersThem) {
    AddPages();
    INT_PTR result = RunWizard(wizard, [&] {
        HWND w = wizard.GetSafeHwnd();
        EXPECT_TRUE(::GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
        Press(wizard, WizardDialog::NEXT_ID);
        RECT place, page;
        ::GetWindowRect(::GetDlgItem(w, 1010), &place);
        ::GetWindowRect(b.GetSafeHwnd(), &page);
        EXPECT_EQ(place.left, page.left);
        EXPECT_EQ(place.top, page.top);
        EXPECT_GT(place.left, 0);
        EXPECT_TRUE(::IsWindowEnabled(b.GetSafeHwnd()));
        EXPECT_EQ(w, ::GetParent(b.GetSafeHwnd()));

        // Tab from the wizard's last button reaches the page's edit.
        ::SetFocus(wizard.Button(WizardDialog::BACK_ID));
        HWND next = ::GetNextDlgTabItem(w, wizard.Button(WizardDialog::BACK_ID), FALSE);
        EXPECT_EQ(::GetDlgItem(b.GetSafeHwnd(), 1017), next);
        Press(wizard, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
}

// Keys as the user types them, through the wizard's dialog manager.
void Key(HWND wizard, HWND target, WPARAM key) {
    ::SetFocus(target);
    ::PostMessageA(target, WM_KEYDOWN, key, 1);
    ::PostMessageA(target, WM_KEYUP, key, 0xC0000001);
    Pump(wizard);
}

TEST_F(WizardDialogTest, EscapeInsideAPageStaysEscapeOnAButtonCancels) {
    AddPages();
    INT_PTR result = RunWizard(wizard, [&] {
        HWND w = wizard.GetSafeHwnd();
        Key(w, ::GetDlgItem(a.GetSafeHwnd(), 1017), VK_ESCAPE);
        EXPECT_EQ("A", ActivePage());
        EXPECT_EQ("A.create A.setactive", Join(log, 0));
        // Still running: Next works.
        Press(wizard, WizardDialog::NEXT_ID);
        EXPECT_EQ("B", ActivePage());
        Key(w, wizard.Button(WizardDialog::NEXT_ID), VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ("A.create A.setactive A.next B.create A.kill B.setactive "
              "A.querycancel B.querycancel A.kill A.destroy B.kill B.destroy", Join(log, 0));
}

TEST_F(WizardDialogTest, CloseBoxCancelsWhereverTheFocusIs) {
    AddPages();
    INT_PTR result = RunWizard(wizard, [&] {
        ::SetFocus(::GetDlgItem(a.GetSafeHwnd(), 1017));
        ::SendMessageA(wizard.GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        Pump(wizard.GetSafeHwnd());
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ("A.create A.setactive A.querycancel A.kill A.destroy", Join(log, 0));
}

// Enter on a page's own push button presses that button, not Next.
TEST_F(WizardDialogTest, EnterOnAPageButtonPressesIt) {
    AddPages();
    INT_PTR result = RunWizard(wizard, [&] {
        HWND w = wizard.GetSafeHwnd();
        HWND button = ::GetDlgItem(a.GetSafeHwnd(), 1021);
        Key(w, button, VK_RETURN);
        EXPECT_EQ("A", ActivePage());
        EXPECT_EQ("A.create A.setactive A.button", Join(log, 0));
        // As the default button (tabbing onto it makes it one) the dialog manager sends
        // its click to the wizard, which hands it to the page.
        ::SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        Key(w, button, VK_RETURN);
        EXPECT_EQ("A", ActivePage());
        EXPECT_EQ("A.create A.setactive A.button A.button", Join(log, 0));
        Press(wizard, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
}

TEST_F(WizardDialogTest, EnterMovesOnLikeNextThenFinishes) {
    AddPages();
    INT_PTR result = RunWizard(wizard, [&] {
        HWND w = wizard.GetSafeHwnd();
        Key(w, ::GetDlgItem(a.GetSafeHwnd(), 1017), VK_RETURN);
        EXPECT_EQ("B", ActivePage());
        // The focus left the hidden page for the one shown.
        EXPECT_TRUE(::IsChild(b.GetSafeHwnd(), ::GetFocus()));
        Key(w, ::GetDlgItem(b.GetSafeHwnd(), 1017), VK_RETURN);
        EXPECT_EQ("C", ActivePage());
        EXPECT_EQ("B-F", wizard.States());
        Key(w, ::GetDlgItem(c.GetSafeHwnd(), 1017), VK_RETURN);
    });
    EXPECT_EQ(12325, result);
}

// The page's colours: what a control is drawn with after the page answered its request.
struct ColourCase {
    UINT message;
    int control;  // 0: the page itself
    COLORREF text;
    COLORREF background;
};

TEST_F(WizardDialogTest, PageColourRuleAndTitleFont) {
    AddPages(1);
    const COLORREF kUnchanged = RGB(1, 2, 3);
    const ColourCase cases[] = {
        {WM_CTLCOLORSTATIC, 1018, RGB(0, 0, 150), RGB(255, 255, 255)},
        {WM_CTLCOLORSTATIC, 1005, RGB(0, 0, 190), RGB(255, 255, 255)},
        {WM_CTLCOLORSTATIC, 1022, RGB(0, 0, 0), RGB(255, 255, 255)},
        {WM_CTLCOLOREDIT, 1017, RGB(0, 0, 0), RGB(255, 255, 255)},
        {WM_CTLCOLORBTN, 1021, RGB(0, 0, 0), RGB(255, 255, 255)},
        {WM_CTLCOLORLISTBOX, 1017, RGB(0, 0, 0), RGB(255, 255, 255)},
        {WM_CTLCOLORSCROLLBAR, 1017, RGB(0, 0, 0), RGB(255, 255, 255)},
        {WM_CTLCOLORDLG, 0, kUnchanged, kUnchanged},
        {WM_CTLCOLORMSGBOX, 0, kUnchanged, kUnchanged},
    };
    INT_PTR result = RunWizard(wizard, [&] {
        HWND page = a.GetSafeHwnd();
        HDC dc = ::CreateCompatibleDC(0);
        for (const ColourCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "message " << std::hex << c.message
                                            << " control " << std::dec << c.control);
            ::SetTextColor(dc, kUnchanged);
            ::SetBkColor(dc, kUnchanged);
            HWND control = c.control ? ::GetDlgItem(page, c.control) : page;
            HBRUSH brush = (HBRUSH)::SendMessageA(page, c.message, (WPARAM)dc, (LPARAM)control);
            EXPECT_EQ(a.BackgroundBrush(), brush);
            LOGBRUSH lb = {};
            ASSERT_TRUE(::GetObjectA(brush, sizeof(lb), &lb));
            EXPECT_EQ((UINT)BS_SOLID, lb.lbStyle);
            EXPECT_EQ(RGB(255, 255, 255), lb.lbColor);
            EXPECT_EQ(c.text, ::GetTextColor(dc));
            EXPECT_EQ(c.background, ::GetBkColor(dc));
        }
        ::DeleteDC(dc);

        HFONT font = (HFONT)::SendDlgItemMessageA(page, 1018, WM_GETFONT, 0, 0);
        EXPECT_EQ(a.TitleFont(), font);
        LOGFONTA lf = {};
        ASSERT_TRUE(::GetObjectA(font, sizeof(lf), &lf));
        EXPECT_EQ(-16, lf.lfHeight);
        EXPECT_EQ(0, lf.lfWidth);
        EXPECT_EQ(FW_BOLD, lf.lfWeight);
        EXPECT_FALSE(lf.lfItalic);
        EXPECT_FALSE(lf.lfUnderline);
        EXPECT_EQ(DEFAULT_CHARSET, lf.lfCharSet);
        EXPECT_STREQ("MS Sans Serif", lf.lfFaceName);
        Press(wizard, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
}

}  // namespace
