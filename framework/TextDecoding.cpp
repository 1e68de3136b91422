/*
 * Turns the raw bytes of a text into UTF-16 in two steps. DetectTextEncoding picks an encoding
 * from the leading mark or, without one, from a UTF-8 validity check; DecodeText then skips the
 * mark and hands the rest to the matching decoder. Byte texts are cut at their first NUL byte, but
 * UTF-16 only at a NUL unit, since its ordinary letters contain zero bytes.
 */
#include "TextDecoding.h"

namespace {

bool StartsWith(const char* bytes, int length, const char* mark, int markLength) {
    if (length < markLength) return false;
    for (int i = 0; i < markLength; ++i)
        if (bytes[i] != mark[i]) return false;
    return true;
}

int LengthBeforeNul(const char* bytes, int length) {
    for (int i = 0; i < length; ++i)
        if (!bytes[i]) return i;
    return length;
}

// The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
unsigned UnitAt(const unsigned char* bytes, int index, bool bigEndian) {
    unsigned first = bytes[2 * index], second = bytes[2 * index + 1];
    return bigEndian ? (first << 8) | second : (second << 8) | first;
}

// UTF-16 units from bytes in the given order, up to the first NUL unit; a trailing odd
// byte is dropped and a surrogate without its partner becomes U+FFFD.
int DecodeUtf16Bytes(const char* bytes, int length, bool bigEndian, WideChar* out,
                     int capacity) {
    const unsigned char* b = (const unsigned char*)bytes;
    int units = length / 2;
    int count = 0;
    for (int i = 0; i < units; ++i) {
        unsigned unit = UnitAt(b, i, bigEndian);
        if (!unit) break;
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Zero stands for "no next unit" and fails the partner test below. D83D DE00 is copied
            // as a pair, while D83D 0041 gives FFFD and then reads 0041 on its own.
            unsigned next = i + 1 < units ? UnitAt(b, i + 1, bigEndian) : 0;
            if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
                if (out && count < capacity) out[count] = (WideChar)unit;
                ++count;
                unit = next;
                ++i;
            } else {
                unit = REPLACEMENT_CHARACTER;
            }
        }
        // The count runs on past the capacity, so the caller learns the full size.
        if (out && count < capacity) out[count] = (WideChar)unit;
        ++count;
    }
    return count;
}

}  // namespace

TextEncoding DetectTextEncoding(const char* bytes, int length) {
    if (StartsWith(bytes, length, "\xEF\xBB\xBF", 3)) return TEXT_UTF8_BOM;
    if (StartsWith(bytes, length, "\xFF\xFE", 2)) return TEXT_UTF16LE_BOM;
    if (StartsWith(bytes, length, "\xFE\xFF", 2)) return TEXT_UTF16BE_BOM;
    // Empty text counts as valid UTF-8.
    return IsValidUtf8(bytes, LengthBeforeNul(bytes, length)) ? TEXT_UTF8 : TEXT_ANSI;
}

int DecodeText(const char* bytes, int length, const AnsiCodePage& ansi, WideChar* out,
               int capacity) {
    switch (DetectTextEncoding(bytes, length)) {
    case TEXT_UTF16LE_BOM:
        return DecodeUtf16Bytes(bytes + 2, length - 2, false, out, capacity);
    case TEXT_UTF16BE_BOM:
        return DecodeUtf16Bytes(bytes + 2, length - 2, true, out, capacity);
    case TEXT_UTF8_BOM:
        return Utf8ToUtf16(bytes + 3, LengthBeforeNul(bytes + 3, length - 3), out, capacity,
                           CONVERT_REPLACE);
    case TEXT_UTF8:
        // Strict conversion cannot fail here: detection has just validated these same bytes.
        return Utf8ToUtf16(bytes, LengthBeforeNul(bytes, length), out, capacity);
    case TEXT_ANSI:
        break;
    }
    return ansi.toUtf16(bytes, LengthBeforeNul(bytes, length), out, capacity,
                        CONVERT_REPLACE);
}
