#include <windows.h>

#include "framework/CodePage.h"

namespace {

// A double-byte character cut in half at the end: the lead bytes are walked from the
// start, so that a trail byte is never taken for one.
bool EndsInLeadByte(const char* bytes, int length) {
    for (int i = 0; i < length; ++i)
        if (::IsDBCSLeadByte((BYTE)bytes[i]) && ++i == length) return true;
    return false;
}

// Both write only when the whole text fits, as the system functions do. Strict reading
// refuses only a character cut in half; any other sequence reads as the narrow functions
// of the system read it (its own stand-in where it has no character), so that an older
// package's names keep the meaning they always had.
int SystemToUtf16(const char* bytes, int length, WideChar* out, int capacity,
                  ConversionErrors errors) {
    if (length <= 0) return 0;
    if (errors == CONVERT_STRICT && EndsInLeadByte(bytes, length)) return -1;
    int needed = ::MultiByteToWideChar(CP_ACP, 0, bytes, length, 0, 0);
    if (needed <= 0) return -1;
    if (out && capacity >= needed) ::MultiByteToWideChar(CP_ACP, 0, bytes, length, out, capacity);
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
