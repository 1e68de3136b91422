#pragma once
#include <windows.h>
#include "NonCopyable.h"
#include "String.h"

// A thin holder of a window handle. It does not own the window: the dialog template
// creates the controls and the dialog's destruction ends them.
class Window : private NonCopyable {
public:
    Window() : m_hWnd(0) {}
    virtual ~Window() {}

    HWND GetSafeHwnd() const { return m_hWnd; }
    bool IsCreated() const { return m_hWnd != 0 && ::IsWindow(m_hWnd); }

    // Binds the wrapper to an existing window; controls that change the window's
    // behaviour (subclassing) override it.
    virtual void Attach(HWND hWnd) { m_hWnd = hWnd; }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }

    String GetText() const;
    void SetText(const String& text) const { ::SetWindowTextW(m_hWnd, text.c_str()); }
    void Enable(bool enable) const { ::EnableWindow(m_hWnd, enable ? TRUE : FALSE); }
    void Show(int command) const { ::ShowWindow(m_hWnd, command); }
    void SetFocus() const { ::SetFocus(m_hWnd); }
    void Invalidate(bool erase = true) const {
        ::RedrawWindow(m_hWnd, 0, 0, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
    }
    HWND GetItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    String GetItemText(int id) const;
    void SetItemText(int id, const String& text) const { ::SetDlgItemTextW(m_hWnd, id, text.c_str()); }
    void EnableItem(int id, bool enable) const { ::EnableWindow(GetItem(id), enable ? TRUE : FALSE); }

protected:
    HWND m_hWnd;
};

// Text of a window of this process, read through its length-then-copy messages.
String GetWindowString(HWND hWnd);
