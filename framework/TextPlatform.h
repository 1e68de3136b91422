#pragma once
#include <stdarg.h>
#include <stddef.h>

// The two services String takes from the platform's C library.

// Compares without regard to case, as the system does for its ANSI text; 0 when equal.
int CompareTextNoCase(const char* left, const char* right);

// printf-style formatting into `buffer` of `size` bytes. Returns the length written, or a
// negative number or a length of `size` and more when the text did not fit.
int FormatText(char* buffer, size_t size, const char* format, va_list args);
