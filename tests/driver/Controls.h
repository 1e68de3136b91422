#pragma once
#include <windows.h>
#include <string>
#include <vector>

#include "Wait.h"

namespace ui {

// Every text the driver reads or types is UTF-8; these convert for the wide calls.
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

// Finding the windows of another process. A null title or class matches any.

// Visible top-level windows of the process, in z-order.
std::vector<HWND> TopWindows(DWORD processId);
HWND FindTopWindow(DWORD processId, const char* title, const char* className = 0);
HWND WaitForTopWindow(DWORD processId, const char* title, const char* className = 0,
                      DWORD timeoutMs = kTimeout);
// Waits until the window is destroyed or hidden.
bool WaitForWindowGone(HWND window, DWORD timeoutMs = kTimeout);

HWND Item(HWND dialog, int id);
std::string ClassName(HWND window);
std::string Text(HWND window);
std::string ItemText(HWND dialog, int id);
LONG Style(HWND window);
bool IsChecked(HWND button);
bool IsEnabled(HWND window);
bool IsVisible(HWND window);
// Rectangle in the client coordinates of the window's parent.
RECT RectInParent(HWND window);
// The window of the process's thread that has the keyboard focus (0 if none).
HWND FocusedWindow(HWND anyWindowOfThatThread);

// List box.
std::vector<std::string> ListItems(HWND list);
// Selected indices, ascending: every selected entry of a multiple-selection list, the
// current selection of a single-selection one.
std::vector<int> ListSelection(HWND list);
int ListHorizontalExtent(HWND list);
// Leaves exactly these entries selected in a multiple-selection list, as a user's clicks
// would.
void SetListSelection(HWND list, const std::vector<int>& indices);

// Combo box.
std::vector<std::string> ComboItems(HWND combo);
int ComboSelection(HWND combo);  // CB_ERR (-1) when none
// Selects the entry as a user choosing it from the drop-down list does: the selection
// changes and the owner gets CBN_SELCHANGE.
void ChooseComboItem(HWND combo, int index);

// Acting like a user. Posted, so they return at once; a handler that opens a modal
// window does not block the test.
void SetText(HWND window, const std::string& text);
void Click(HWND button);
// WM_COMMAND with BN_CLICKED (or another code) to the dialog, as a control sends it.
void PostCommand(HWND dialog, int id, int code = BN_CLICKED);
// Clicks into the window at (x, y) of its client area (gives an edit the focus).
void ClickAt(HWND window, int x = 2, int y = 2);
void PressKey(HWND window, WORD virtualKey);

// Sent instead of posted: they return once the handler has run to its end, so a test can
// check afterwards that nothing else happened. False when the handler did not finish in
// time (it opened a modal window, for instance); it then goes on running.
bool ClickAndWait(HWND button, DWORD timeoutMs = kTimeout);
bool SendCommand(HWND dialog, int id, int code = BN_CLICKED, DWORD timeoutMs = kTimeout);
// Returns once the window's thread answers a message sent now: when the handler that was
// running has ended, or has opened a modal window (whose loop answers). So a box that a
// handler shows next is open by the time this returns.
bool Sync(HWND window, DWORD timeoutMs = kTimeout);

}  // namespace ui
