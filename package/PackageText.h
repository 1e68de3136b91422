#pragma once
#include "framework/CodePage.h"

// The text a package carries: its entry names and the strings of its record. A package
// whose texts are all ASCII is written as packages always were, without a flag: ASCII
// reads the same in every code page, so every tool and every older reader sees the same
// bytes. Any other package holds all of them in UTF-8 and says so as the ZIP format does,
// with general-purpose bit 11 (the language encoding flag) on every entry, entry 0
// included. A package without the bit holds ANSI text of the code page of the system
// that reads it.
enum { ZIP_FLAG_UTF8 = 0x0800 };

// Looks at every text of one package and says which form it takes.
class PackageTextForm {
public:
    PackageTextForm() : m_utf8(false) {}

    void Add(const WideChar* text, int length) {
        if (!IsAscii(text, length)) m_utf8 = true;
    }
    bool IsUtf8() const { return m_utf8; }
    // The general-purpose bits this form adds to every entry.
    unsigned EntryFlags() const { return m_utf8 ? ZIP_FLAG_UTF8 : 0; }

private:
    bool m_utf8;
};

// A text as the package stores it: UTF-8 under bit 11, else the ASCII bytes themselves.
// Counted and written as the conversions of Utf8.h do; -1 for a surrogate without its
// partner, or for a character above ASCII without the bit.
int EncodePackageText(const WideChar* text, int length, bool utf8, char* out, int capacity);

// A name or record string read from a package, by the entry's general-purpose flags:
// strict UTF-8 under bit 11, else the ANSI code page. Strict decoding gives -1 for text
// that does not decode (invalid UTF-8 under the bit, a double-byte character cut in
// half without it), which makes the package damaged.
int DecodePackageText(const char* bytes, int length, unsigned entryFlags,
                      const AnsiCodePage& ansi, WideChar* out, int capacity,
                      ConversionErrors errors = CONVERT_STRICT);
