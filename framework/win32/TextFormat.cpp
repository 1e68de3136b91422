#include "framework/TextFormat.h"

#include <stdio.h>

// The C runtime's _vsnwprintf (MinGW's C99 printf family is several kilobytes larger): its
// %s takes a wide text, as String::Format asks.
String FormatText(const WideChar* format, va_list args) {
    String result;
    for (int capacity = 256;; capacity *= 2) {
        WideChar* buffer = result.GetBuffer(capacity);
        if (!buffer) return String();
        va_list copy;
        va_copy(copy, args);
        int written = _vsnwprintf(buffer, capacity + 1, format, copy);
        va_end(copy);
        if (written >= 0 && written <= capacity) {
            result.ReleaseBuffer(written);
            return result;
        }
    }
}
