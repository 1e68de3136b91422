#pragma once
#include "framework/Scoped.h"
#include "framework/String.h"
#include "framework/SubclassedWindow.h"
#include "framework/ToolTip.h"

// Turns a static text control of a dialog into a web link: a hand cursor over it, the
// text underlined while the mouse is over it, a tooltip with the address, and a click
// that opens the address in the user's browser. It takes over the static when the
// dialog's data exchange binds it. Its colours are the dialog's (WM_CTLCOLORSTATIC).
class HyperLink : public SubclassedWindow {
public:
    HyperLink();
    virtual ~HyperLink();

    // The visible text; the control is resized to it.
    void SetCaption(const String& text);
    // The address that a click opens and the tooltip shows.
    void SetUrl(const String& address);

    // Opens the address through the shell, or else through the open command registered
    // for HTML documents. The result is shell-style: above 32 means success; an empty
    // address opens nothing and counts as success (36). An address longer than
    // kLongestAddress or holding a double quote is refused.
    static int OpenUrl(const String& address, int showCommand, bool newWindow);
    // Reads the default value (at most 260 bytes) of a key below HKEY_CLASSES_ROOT;
    // 0 on success.
    static int ReadClassesRootDefault(const String& key, String& value);
    // The command that runs a registered open command on the address: the command up
    // to its "%1" placeholder (with its quotes), a blank and the address in quotes.
    // False for an address holding a double quote, which could add arguments.
    static bool MakeBrowserCommand(const String& openCommand, const String& address,
                                   String& command);
    // The program a command line starts, by its full path: the quoted text at its start,
    // or else the shortest text up to a blank (or the end) that names an existing file,
    // as the system reads an unquoted command. False for a program without a drive or
    // share, which would be looked for where a planted program could be found first.
    static bool ProgramOfCommand(const String& command, String& program);

    // Longer addresses are not handed to the shell: Wine's ShellExecuteA overruns a
    // buffer of its own with addresses of about 980 characters and more.
    static const int kLongestAddress = 512;

    // Open with the shell verb "new" instead of "open".
    bool m_openInNewWindow;

protected:
    virtual void PreSubclassWindow();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Tells the user that the address could not be opened: a warning beep.
    virtual void SignalOpenFailure();

private:
    void FitToText();
    void LoadHandCursor();
    void OnMouseMove();
    void OnTimer();
    void OnClicked();

    String m_url;
    Font m_stdFont;
    Font m_underlineFont;
    HCURSOR m_cursor;
    bool m_cursorCopied;
    ToolTip m_toolTip;
    bool m_overControl;
    // The left button went down on the link; its release there is a click.
    bool m_pressed;
    int m_timerId;
};
