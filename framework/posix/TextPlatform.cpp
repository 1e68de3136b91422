/*
 * Provides both services through strcasecmp and vsnprintf, passing their results on unchanged.
 */
#include "framework/TextPlatform.h"

#include <stdio.h>
#include <strings.h>

int CompareTextNoCase(const char* left, const char* right) { return strcasecmp(left, right); }

int FormatText(char* buffer, size_t size, const char* format, va_list args) {
    return vsnprintf(buffer, size, format, args);
}
