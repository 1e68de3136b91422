#pragma once
#include <windows.h>
#include <string>

#include "Wait.h"

namespace ui {

// The platform's common file dialogs (open and save), answered as a user types a name.

// Waits for a file dialog of the process with this title ("Open", "Save As").
HWND WaitForFileDialog(DWORD processId, const char* title, DWORD timeoutMs = kTimeout);
// The file name field's text.
std::string FileDialogName(HWND dialog);
// Types the text into the file name field and presses the dialog's OK button: a full
// path, or names in the dialog's current folder ("a.txt", or "\"a.txt\" \"b.txt\""
// where several may be chosen). The current folder is the one of the initial file name,
// or the program's current directory when it gives none.
void EnterFileName(HWND dialog, const std::string& text);
// Makes the dialog show this folder, as typing it and pressing Enter does; returns once
// the dialog has changed to it.
bool ChangeFolder(HWND dialog, const std::string& folder, DWORD timeoutMs = kTimeout);
// Types the text, confirms, and waits until the dialog has gone.
bool AnswerFileDialog(HWND dialog, const std::string& text, DWORD timeoutMs = kTimeout);
// Presses Cancel and waits until the dialog has gone.
bool CancelFileDialog(HWND dialog, DWORD timeoutMs = kTimeout);

}  // namespace ui
