#pragma once
#include "Window.h"

// Combo box; with an edit field, GetText gives the field's text.
class ComboBox : public Window {
public:
    int GetCount() const { return (int)Send(CB_GETCOUNT); }
    String GetLBText(int index) const;
    int AddString(const String& text) const {
        return (int)Send(CB_ADDSTRING, 0, (LPARAM)text.c_str());
    }
    void DeleteString(int index) const { Send(CB_DELETESTRING, index); }
    // CB_ERR (-1) when no entry is selected.
    int GetCurSel() const { return (int)Send(CB_GETCURSEL); }
    // Selects the entry and shows its text in the edit field; -1 clears the selection.
    void SetCurSel(int index) const { Send(CB_SETCURSEL, index); }
};
