// A program for the process tests to start under the names of shipped programs. It only
// waits; the tests end it. The time limit keeps a forgotten one from lingering.
#include <windows.h>

int main() {
    Sleep(120000);
    return 0;
}
