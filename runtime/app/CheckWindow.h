#pragma once
#include <windows.h>

#include "framework/NonCopyable.h"
#include "runtime/reader/Package.h"

// The small window "Checking the installer... N %" while a large package is checked: it
// appears only once the check has taken a second, so a small package never shows it,
// and never in a silent run. It goes when the object does.
class CheckWindow : public PackageCheckProgress, private NonCopyable {
public:
    // `started` is the tick count (GetTickCount) at which the check began.
    CheckWindow(bool silent, DWORD started) : m_silent(silent), m_started(started), m_window(0),
                                              m_percent(-1) {}
    ~CheckWindow();

    void Checked(uint64_t done, uint64_t total);

    // The window, once it is shown; 0 before.
    HWND GetWindow() const { return m_window; }

private:
    bool m_silent;
    DWORD m_started;
    HWND m_window;
    int m_percent;
};
