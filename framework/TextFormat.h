#pragma once
#include <stdarg.h>

#include "String.h"

// The platform's part of String::Format: printf-style formatting of a UTF-16 format. On
// Windows the C runtime's own wide formatting; on POSIX, whose wide printf speaks no
// UTF-16, a formatter of the directives that String::Format names.
String FormatText(const WideChar* format, va_list args);
