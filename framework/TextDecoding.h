#pragma once
#include "CodePage.h"

// How the bytes of a text file (a license, an information text, a project store) are
// read: a UTF-8 or UTF-16 byte-order mark says the encoding; without one, text that is
// valid UTF-8 is UTF-8 and anything else is the ANSI code page.
enum TextEncoding {
    TEXT_ANSI,
    TEXT_UTF8,            // valid UTF-8 without a byte-order mark (plain ASCII included)
    TEXT_UTF8_BOM,
    TEXT_UTF16LE_BOM,
    TEXT_UTF16BE_BOM,
};

// Only the bytes before the first NUL byte count for a file without a UTF-16 mark.
TextEncoding DetectTextEncoding(const char* bytes, int length);

// The text of the file, without its byte-order mark and up to its first NUL character,
// as UTF-16: counted and written as the conversions of Utf8.h do. It never fails: a
// broken UTF-8 sequence under a mark and a surrogate without its partner read as U+FFFD,
// an odd last byte of UTF-16 is dropped.
int DecodeText(const char* bytes, int length, const AnsiCodePage& ansi, WideChar* out,
               int capacity);
