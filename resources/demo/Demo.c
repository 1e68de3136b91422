/* The demo project's program: a window-less hello that an installer can ship. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance; (void)previous; (void)commandLine; (void)show;
    MessageBoxA(0, "Hello from Demo, installed by a Tarnwick setup.", "Demo",
                MB_OK | MB_ICONINFORMATION);
    return 0;
}
