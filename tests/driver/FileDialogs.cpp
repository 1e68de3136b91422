#include "FileDialogs.h"

#include "Controls.h"

namespace ui {

namespace {

// The file name field of the Explorer-style dialog (a combo box with an edit, cmb13)
// or of the old-style one (an edit, edt1).
const int kNameCombo = 0x47C;
const int kNameEdit = 0x480;

HWND NameField(HWND dialog) {
    HWND combo = ::GetDlgItem(dialog, kNameCombo);
    if (combo) {
        HWND edit = ::FindWindowExA(combo, 0, "Edit", 0);
        return edit ? edit : combo;
    }
    return ::GetDlgItem(dialog, kNameEdit);
}

}  // namespace

HWND WaitForFileDialog(DWORD processId, const char* title, DWORD timeoutMs) {
    HWND dialog = 0;
    WaitUntil([&] {
        dialog = FindTopWindow(processId, title, "#32770");
        return dialog != 0 && NameField(dialog) != 0;
    }, timeoutMs);
    return dialog;
}

std::string FileDialogName(HWND dialog) { return Text(NameField(dialog)); }

void EnterFileName(HWND dialog, const std::string& text) {
    SetText(NameField(dialog), text);
    Click(::GetDlgItem(dialog, IDOK));
}

bool ChangeFolder(HWND dialog, const std::string& folder, DWORD timeoutMs) {
    SetText(NameField(dialog), folder);
    // Sent, not posted: the next text typed must not overtake the change of folder.
    return ClickAndWait(::GetDlgItem(dialog, IDOK), timeoutMs) && ::IsWindowVisible(dialog);
}

bool AnswerFileDialog(HWND dialog, const std::string& text, DWORD timeoutMs) {
    EnterFileName(dialog, text);
    return WaitForWindowGone(dialog, timeoutMs);
}

bool CancelFileDialog(HWND dialog, DWORD timeoutMs) {
    Click(::GetDlgItem(dialog, IDCANCEL));
    return WaitForWindowGone(dialog, timeoutMs);
}

}  // namespace ui
