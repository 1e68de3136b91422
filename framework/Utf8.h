#pragma once
#include "WideChar.h"

// UTF-8 <-> UTF-16, for the edges where text leaves or enters as bytes (the package, text
// files, the native file system). Plain C++, no system calls.
//
// Each conversion returns the number of units the whole text takes in the target form
// (no terminator counted) and writes at most `capacity` of them to `out` (all of them
// when they fit; a shorter output is incomplete); with `out` null it only counts. A strict conversion returns -1 for text that is not valid: in
// UTF-8 a byte that starts no character, a missing or stray continuation byte, an
// overlong form, an encoded surrogate or a value above U+10FFFF; in UTF-16 a surrogate
// without its partner. A replacing conversion puts U+FFFD for each such part instead,
// as text editors do, and never fails.
enum ConversionErrors { CONVERT_STRICT, CONVERT_REPLACE };

enum { REPLACEMENT_CHARACTER = 0xFFFD };

int Utf8ToUtf16(const char* text, int length, WideChar* out, int capacity,
                ConversionErrors errors = CONVERT_STRICT);
int Utf16ToUtf8(const WideChar* text, int length, char* out, int capacity,
                ConversionErrors errors = CONVERT_STRICT);

bool IsValidUtf8(const char* text, int length);

// True when every unit (or byte) is below 0x80: such text reads the same in UTF-8 and in
// every ANSI code page.
bool IsAscii(const WideChar* text, int length);
bool IsAscii(const char* text, int length);
