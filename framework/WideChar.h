#pragma once

// One UTF-16 code unit. On Windows it is the wide API's own type, so text passes to the
// W functions as it is; elsewhere (the native build) the standard 16-bit character type.
#if defined(_WIN32)
typedef wchar_t WideChar;
#else
typedef char16_t WideChar;
#endif
