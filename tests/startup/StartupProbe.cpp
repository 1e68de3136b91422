// A program that records what a start-up gives it, linked once with the runtime's own
// start-up and once with MinGW's: check_startup.py runs both under Wine and compares.
// Each line goes to probe.log in the current folder as it happens, so that the lines of
// the exit functions, which run after the program's run, are there too.
#include <windows.h>
#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "framework/Application.h"

namespace {

void Log(const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    int length = _vsnprintf(line, sizeof line - 2, format, arguments);
    va_end(arguments);
    if (length < 0) length = sizeof line - 2;
    line[length++] = '\n';
    HANDLE file = CreateFileW(L"probe.log", FILE_APPEND_DATA, FILE_SHARE_READ, 0,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
    DWORD written;
    WriteFile(file, line, length, &written, 0);
    CloseHandle(file);
}

bool g_constructed = false;

struct StaticObject {
    StaticObject() { g_constructed = true; }
    ~StaticObject() { Log("static destructor"); }
} s_object;

void __cdecl LastWords() { Log("exit function"); }

// More than a page of locals: the compiler probes the stack page by page (___chkstk_ms).
int __attribute__((noinline)) LargeFrame(int seed) {
    volatile unsigned char bytes[96 * 1024];
    for (unsigned i = 0; i < sizeof bytes; i += 512) bytes[i] = (unsigned char)(seed + i);
    int sum = 0;
    for (unsigned i = 0; i < sizeof bytes; i += 512) sum += bytes[i];
    return sum;
}

// What a worker thread does with msvcrt: its formatting and its heap.
unsigned ThreadWork() {
    wchar_t text[32];
    _snwprintf(text, 32, L"%d-%ls", 42, L"worker");
    char* block = (char*)malloc(1 << 20);
    if (!block) return 1;
    memset(block, 7, 1 << 20);
    unsigned result = wcscmp(text, L"42-worker") == 0 && block[12345] == 7 ? 17 : 2;
    free(block);
    return result + (LargeFrame(3) != 0 ? 0 : 4);
}

DWORD WINAPI SystemThread(void*) { return ThreadWork(); }
unsigned __stdcall CrtThread(void*) { return ThreadWork(); }

DWORD Finish(HANDLE thread) {
    DWORD code = 0;
    WaitForSingleObject(thread, INFINITE);
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
}

// The command line's text after the program's name, in UTF-8.
void LogArguments() {
    const wchar_t* line = GetCommandLineW();
    if (*line == L'"') {
        for (++line; *line && *line != L'"'; ++line) {}
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    char text[256];
    int length = WideCharToMultiByte(CP_UTF8, 0, line, -1, text, sizeof text, 0, 0);
    Log("arguments: %s", length > 0 ? text : "?");
}

}  // namespace

int RunApplication() {
    Log("constructed before the run: %s", g_constructed ? "yes" : "no");
    unsigned short control;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    Log("x87 control word: %04x", control);
    LogArguments();
    Log("large frame: %d", LargeFrame(1) != 0);
    Log("thread from CreateThread: %lu", Finish(CreateThread(0, 0, SystemThread, 0, 0, 0)));
    Log("thread from _beginthreadex: %lu",
        Finish((HANDLE)_beginthreadex(0, 0, CrtThread, 0, 0, 0)));
    atexit(LastWords);
    Log("run returns 42");
    return 42;
}
