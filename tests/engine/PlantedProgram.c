/* Stands for a program planted beside a downloaded installer under a system program's
   name: when it runs, it leaves "<its own path>.ran". */
#include <windows.h>

int main(void) {
    char path[MAX_PATH + 8];
    HANDLE file;
    if (!GetModuleFileNameA(NULL, path, MAX_PATH)) return 1;
    lstrcatA(path, ".ran");
    file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return 0;
}
