#pragma once
#include "Window.h"

// A wrapper that takes over the message handling of an existing window (subclassing),
// the way a control class adds behaviour to a control that a dialog template created.
// The window's own procedure still does everything the derived class leaves to it.
class SubclassedWindow : public Window {
public:
    SubclassedWindow();
    virtual ~SubclassedWindow();

    // Binds the wrapper, routes the window's messages through WindowProc and then lets
    // the derived class set the window up (PreSubclassWindow).
    virtual void Attach(HWND hWnd);
    // Gives the window its own procedure back; the window itself stays.
    void Detach();

    DWORD GetStyle() const { return (DWORD)::GetWindowLongPtrW(m_hWnd, GWL_STYLE); }
    void ModifyStyle(DWORD remove, DWORD add) const;

protected:
    virtual void PreSubclassWindow() {}
    // Every message of the window. The default hands it to the window's own procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC m_originalProc;
};
