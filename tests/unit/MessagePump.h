#pragma once
#include <windows.h>

// Runs the thread's messages for a while, as a program's message loop would.
inline void PumpMessages(DWORD milliseconds) {
    DWORD start = ::GetTickCount();
    MSG msg;
    do {
        while (::PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (::GetTickCount() - start >= milliseconds) break;
        ::MsgWaitForMultipleObjects(0, 0, FALSE, 5, QS_ALLINPUT);
    } while (::GetTickCount() - start < milliseconds);
}
