/* A shipped program of the test products: it only stays running until it is ended, so
   that a test can have "a program of the product" running while the installer starts. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance; (void)previous; (void)commandLine; (void)show;
    Sleep(INFINITE);
    return 0;
}
