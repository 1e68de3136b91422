/* Stands in for a browser or any other program that tests must not really start: it
 * appends its own command line, exactly as it received it, as one line to the file
 * named by its first argument, and ends.
 *
 *   RecordCommandLine.exe LOGFILE [anything...]
 *
 * Register it, e.g., as "<path>\RecordCommandLine.exe" "C:\log.txt" "%1". */
#include <windows.h>
#include <stdlib.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR arguments, int show) {
    (void)instance; (void)previous; (void)arguments; (void)show;
    if (__argc < 2) return 2;
    HANDLE log = CreateFileA(__argv[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (log == INVALID_HANDLE_VALUE) return 1;
    const char* line = GetCommandLineA();
    size_t length = strlen(line);
    char* record = (char*)malloc(length + 2);
    if (!record) return 1;
    memcpy(record, line, length);
    record[length] = '\r';
    record[length + 1] = '\n';
    /* One write per run, so that a reader sees whole lines. */
    DWORD written = 0;
    BOOL ok = WriteFile(log, record, (DWORD)(length + 2), &written, NULL);
    CloseHandle(log);
    return ok && written == length + 2 ? 0 : 1;
}
