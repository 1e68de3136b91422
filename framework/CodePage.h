#pragma once
#include "Utf8.h"

// An ANSI code page: the single- or double-byte text of files, names and stores that
// say nothing of their encoding. Behind two functions so that the code that decodes such
// text stays plain C++: on Windows they ask the system for its ANSI code page, in the
// native build they are Windows-1252.
struct AnsiCodePage {
    // Counted and written as the UTF-8 conversions do (Utf8.h). Strict: -1 for a lead
    // byte without its trail byte (bytes the code page has no character for read as its
    // own stand-in, as the system's narrow functions read them), or for a character that
    // the code page cannot hold; replacing: the code page's own stand-in.
    int (*toUtf16)(const char* bytes, int length, WideChar* out, int capacity,
                   ConversionErrors errors);
    int (*fromUtf16)(const WideChar* text, int length, char* out, int capacity,
                     ConversionErrors errors);
};

// The ANSI code page of the running system: on Windows the system's own, in the native
// build Windows-1252.
const AnsiCodePage& SystemAnsiCodePage();

// Windows-1252 (Western Europe), as Windows maps it: the five bytes it leaves undefined
// read as the C1 controls of the same value.
const AnsiCodePage& Windows1252CodePage();
