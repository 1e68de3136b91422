#pragma once
#include "Window.h"

// Single-line edit field.
class Edit : public Window {
public:
    // Selects characters start..end-1; (0, -1) selects the whole text.
    void SetSel(int start, int end) const { Send(EM_SETSEL, start, end); }
    void ScrollCaret() const { Send(EM_SCROLLCARET); }
};
