#include <windows.h>

#include "framework/FileNameCase.h"

namespace {

typedef WCHAR(WINAPI* UpcaseFunction)(WCHAR);

UpcaseFunction s_upcase = 0;
bool s_lookedUp = false;

// ntdll's upcase, the table the file systems compare names with, not any locale's rules;
// every Windows NT has it. Looked up once (a local static would bring in the guard code of
// the C++ runtime).
UpcaseFunction SystemUpcase() {
    if (!s_lookedUp) {
        s_upcase = (UpcaseFunction)::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"),
                                                    "RtlUpcaseUnicodeChar");
        s_lookedUp = true;
    }
    return s_upcase;
}

}  // namespace

WideChar FileNameUpperCase(WideChar unit) {
    UpcaseFunction upcase = SystemUpcase();
    return upcase ? upcase(unit) : unit;
}
