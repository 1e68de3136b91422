#include "StoreEncoding.h"

StoreAction ChooseStoreAction(TextEncoding encoding, bool valueFitsCodePage) {
    // A store with a UTF-8 mark is no form of ours, but the profile functions of Wine
    // keep it, and every character fits in it.
    if (encoding != TEXT_ANSI && encoding != TEXT_UTF8) return STORE_WRITE_AS_IS;
    return valueFitsCodePage ? STORE_WRITE_AS_IS : STORE_CONVERT_TO_UTF16;
}

int AnsiStoreAsUtf16(const char* bytes, int length, const AnsiCodePage& ansi, char* out,
                     int capacity) {
    int units = ansi.toUtf16(bytes, length, 0, 0, CONVERT_REPLACE);
    int size = 2 + 2 * units;
    if (!out || capacity < size) return size;
    WideChar* text = new WideChar[units > 0 ? units : 1];
    if (!text) return -1;
    ansi.toUtf16(bytes, length, text, units, CONVERT_REPLACE);
    out[0] = (char)0xFF;
    out[1] = (char)0xFE;
    for (int i = 0; i < units; ++i) {
        unsigned unit = (unsigned)text[i] & 0xFFFF;
        out[2 + 2 * i] = (char)(unit & 0xFF);
        out[3 + 2 * i] = (char)(unit >> 8);
    }
    delete[] text;
    return size;
}
