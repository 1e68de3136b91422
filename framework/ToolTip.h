#pragma once
#include "Window.h"

// A tooltip control (TOOLTIPS_CLASS) whose tools are rectangles of other windows, each
// named by its window and a number. The wrapper owns the tooltip window it created.
class ToolTip : public Window {
public:
    virtual ~ToolTip() { Destroy(); }

    // Creates the tooltip as a pop-up owned by the top-level window of owner.
    bool Create(HWND owner, DWORD style = 0);
    void Destroy();

    bool AddTool(HWND window, UINT id, const RECT& rect, const String& text) const;
    void SetToolRect(HWND window, UINT id, const RECT& rect) const;
    void UpdateTipText(HWND window, UINT id, const String& text) const;
    // Passes a mouse message of the tool's window on, so that the tooltip sees the
    // mouse rest over a tool.
    void RelayEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;
};
