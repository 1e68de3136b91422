#pragma once
#include <windows.h>
#include <string>
#include <vector>

#include "Wait.h"

namespace ui {

// What a user sees of a message box.
struct MessageBoxView {
    HWND window;
    std::string title;
    std::string text;
    // MB_ICONEXCLAMATION, MB_ICONINFORMATION, MB_ICONERROR, MB_ICONQUESTION, or 0 for a
    // box without icon.
    UINT icon;
    // Ids of the buttons (IDOK, IDYES, ...), left to right.
    std::vector<int> buttons;
};

// A top-level message box of the process, or 0.
HWND FindMessageBox(DWORD processId);
// Waits for a message box and reads it; false when none came in time.
bool WaitForMessageBox(DWORD processId, MessageBoxView& view, DWORD timeoutMs = kTimeout);
// Presses one of its buttons and waits until the box is gone.
bool AnswerMessageBox(HWND box, int buttonId, DWORD timeoutMs = kTimeout);
// Which of the system's standard icons the box shows, told apart by the pixels on
// screen (icon handles cannot be compared across processes).
UINT MessageBoxIcon(HWND box);

}  // namespace ui
