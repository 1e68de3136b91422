/*
 * Converts between Windows-1252 and UTF-16 one unit for one, using a table for bytes 0x80 to 0x9F
 * and the value itself elsewhere. Successful conversions return the full length even when the
 * output is null or too small, so a caller can measure first.
 */
#include "CodePage.h"

namespace {

// 0x80..0x9F; the rest of Windows-1252 is Latin-1.
const unsigned short kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int Windows1252ToUtf16(const char* bytes, int length, WideChar* out, int capacity,
                       ConversionErrors) {
    for (int i = 0; i < length && out && i < capacity; ++i) {
        // Plain char may be signed; without the cast 0xE9 could turn negative and miss its
        // character.
        unsigned char byte = (unsigned char)bytes[i];
        out[i] = (WideChar)(byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte);
    }
    return length;
}

int Windows1252FromUtf16(const WideChar* text, int length, char* out, int capacity,
                         ConversionErrors errors) {
    for (int i = 0; i < length; ++i) {
        unsigned unit = (unsigned)text[i] & 0xFFFF;
        // Stays -1 until a byte is found: 0x20AC matches table entry 0 and becomes 0x80, while
        // 0x0100 matches nothing.
        int byte = -1;
        if (unit < 0x80 || (unit >= 0xA0 && unit < 0x100)) byte = (int)unit;
        for (int j = 0; byte < 0 && j < 32; ++j)
            if (kHighControls[j] == unit) byte = 0x80 + j;
        if (byte < 0) {
            if (errors == CONVERT_STRICT) return -1;
            byte = '?';
        }
        if (out && i < capacity) out[i] = (char)byte;
    }
    return length;
}

const AnsiCodePage kWindows1252 = {Windows1252ToUtf16, Windows1252FromUtf16};

}  // namespace

const AnsiCodePage& Windows1252CodePage() { return kWindows1252; }
