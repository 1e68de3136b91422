/*
 * Converts a package's texts to and from their stored bytes, with UTF-8 or a narrower form chosen
 * per call.
 */
#include "PackageText.h"

int EncodePackageText(const WideChar* text, int length, bool utf8, char* out, int capacity) {
    if (utf8) return Utf16ToUtf8(text, length, out, capacity);
    if (!IsAscii(text, length)) return -1;
    // A null out only counts. A short buffer is filled to capacity, yet the full length is
    // returned.
    for (int i = 0; i < length && out && i < capacity; ++i) out[i] = (char)text[i];
    return length;
}

int DecodePackageText(const char* bytes, int length, unsigned entryFlags,
                      const AnsiCodePage& ansi, WideChar* out, int capacity,
                      ConversionErrors errors) {
    if (entryFlags & ZIP_FLAG_UTF8) return Utf8ToUtf16(bytes, length, out, capacity, errors);
    return ansi.toUtf16(bytes, length, out, capacity, errors);
}
