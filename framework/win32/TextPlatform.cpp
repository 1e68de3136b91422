#include "framework/TextPlatform.h"

#include <windows.h>
#include <stdio.h>

int CompareTextNoCase(const char* left, const char* right) { return lstrcmpiA(left, right); }

// The C runtime's own _vsnprintf: MinGW's C99 printf family is several kilobytes larger.
int FormatText(char* buffer, size_t size, const char* format, va_list args) {
    return _vsnprintf(buffer, size, format, args);
}
