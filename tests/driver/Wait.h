#pragma once
#include <windows.h>

namespace ui {

// Long enough for a loaded machine running many Wine prefixes at once.
const DWORD kTimeout = 30000;

// Polls the condition until it holds or the time is up; returns whether it held.
template <class Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = kTimeout) {
    DWORD start = ::GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::Sleep(20);
    }
}

}  // namespace ui
