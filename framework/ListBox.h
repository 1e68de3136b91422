#pragma once
#include "StringList.h"
#include "Window.h"

// List box: entries, selection (single or multiple), horizontal scroll range.
class ListBox : public Window {
public:
    int GetCount() const { return (int)Send(LB_GETCOUNT); }
    String GetText(int index) const;
    // Index of the new entry (its sorted place in a sorted list), or a negative value.
    int AddString(const String& text) const {
        return (int)Send(LB_ADDSTRING, 0, (LPARAM)text.c_str());
    }
    void DeleteString(int index) const { Send(LB_DELETESTRING, index); }
    void ResetContent() const { Send(LB_RESETCONTENT); }

    // Multiple-selection lists; index -1 applies to every entry.
    void SetSel(int index, bool select) const { Send(LB_SETSEL, select ? TRUE : FALSE, index); }
    int GetSelCount() const { return (int)Send(LB_GETSELCOUNT); }
    // Fills `indices` with up to `size` selected indices, ascending; returns how many.
    int GetSelItems(int size, int* indices) const {
        return (int)Send(LB_GETSELITEMS, size, (LPARAM)indices);
    }

    void SetHorizontalExtent(int width) const { Send(LB_SETHORIZONTALEXTENT, width); }
    HFONT GetFont() const { return (HFONT)Send(WM_GETFONT); }
};
