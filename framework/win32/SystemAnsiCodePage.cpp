#include <windows.h>

#include "framework/CodePage.h"

namespace {

// Both write only when the whole text fits, as the system functions do.
int SystemToUtf16(const char* bytes, int length, WideChar* out, int capacity,
                  ConversionErrors errors) {
    if (length <= 0) return 0;
    DWORD flags = errors == CONVERT_STRICT ? MB_ERR_INVALID_CHARS : 0;
    int needed = ::MultiByteToWideChar(CP_ACP, flags, bytes, length, 0, 0);
    if (needed <= 0) return -1;
    if (out && capacity >= needed)
        ::MultiByteToWideChar(CP_ACP, flags, bytes, length, out, capacity);
    return needed;
}

int SystemFromUtf16(const WideChar* text, int length, char* out, int capacity,
                    ConversionErrors errors) {
    if (length <= 0) return 0;
    // No best fit: "é" must not quietly become "e" in a code page that lacks it.
    BOOL usedDefault = FALSE;
    BOOL* check = errors == CONVERT_STRICT ? &usedDefault : 0;
    int needed = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, length, 0, 0, 0,
                                       check);
    if (needed <= 0 || usedDefault) return -1;
    if (out && capacity >= needed)
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, length, out, capacity, 0, 0);
    return needed;
}

const AnsiCodePage kSystem = {SystemToUtf16, SystemFromUtf16};

}  // namespace

const AnsiCodePage& SystemAnsiCodePage() { return kSystem; }
