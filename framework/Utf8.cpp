#include "Utf8.h"

namespace {

const long INVALID = -1;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The marks of a lead byte followed by 0 to 3 continuation bytes.
const unsigned char kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};

// Decodes the character at text[*pos] and moves *pos past it. An invalid sequence gives
// INVALID and moves past its longest valid beginning (at least one byte), so that a
// replacing decoder puts one U+FFFD per broken part, as Unicode recommends.
long DecodeUtf8(const unsigned char* text, int length, int* pos) {
    unsigned char lead = text[*pos];
    ++*pos;
    if (lead < 0x80) return lead;
    int more;
    long value;
    unsigned char low = 0x80, high = 0xBF;   // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) { more = 1; value = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2; value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;          // overlong below U+0800
        if (lead == 0xED) high = 0x9F;         // U+D800..U+DFFF are no characters
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3; value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;          // overlong below U+10000
        if (lead == 0xF4) high = 0x8F;         // above U+10FFFF
    } else {
        return INVALID;                        // C0, C1, F5..FF or a stray continuation
    }
    for (int i = 0; i < more; ++i) {
        if (*pos >= length) return INVALID;
        unsigned char byte = text[*pos];
        if (i == 0 ? byte < low || byte > high : !IsContinuation(byte)) return INVALID;
        value = (value << 6) | (byte & 0x3F);
        ++*pos;
    }
    return value;
}

// Decodes the character at text[*pos]; an unpaired surrogate gives INVALID.
long DecodeUtf16(const WideChar* text, int length, int* pos) {
    unsigned unit = (unsigned)text[*pos] & 0xFFFF;
    ++*pos;
    if (unit < 0xD800 || unit > 0xDFFF) return unit;
    if (unit > 0xDBFF || *pos >= length) return INVALID;
    unsigned trail = (unsigned)text[*pos] & 0xFFFF;
    if (trail < 0xDC00 || trail > 0xDFFF) return INVALID;
    ++*pos;
    return 0x10000 + (((long)(unit - 0xD800) << 10) | (trail - 0xDC00));
}

class Output {
public:
    template <class Unit>
    void Put(Unit* out, int capacity, long unit) {
        if (out && m_count < capacity) out[m_count] = (Unit)unit;
        ++m_count;
    }
    int m_count = 0;
};

}  // namespace

int Utf8ToUtf16(const char* text, int length, WideChar* out, int capacity,
                ConversionErrors errors) {
    const unsigned char* bytes = (const unsigned char*)text;
    Output result;
    int pos = 0;
    while (pos < length) {
        long c = DecodeUtf8(bytes, length, &pos);
        if (c == INVALID) {
            if (errors == CONVERT_STRICT) return -1;
            c = REPLACEMENT_CHARACTER;
        }
        if (c >= 0x10000) {
            result.Put(out, capacity, 0xD800 + ((c - 0x10000) >> 10));
            result.Put(out, capacity, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            result.Put(out, capacity, c);
        }
    }
    return result.m_count;
}

int Utf16ToUtf8(const WideChar* text, int length, char* out, int capacity,
                ConversionErrors errors) {
    Output result;
    int pos = 0;
    while (pos < length) {
        long c = DecodeUtf16(text, length, &pos);
        if (c == INVALID) {
            if (errors == CONVERT_STRICT) return -1;
            c = REPLACEMENT_CHARACTER;
        }
        // The lead byte carries the bits above six per continuation byte.
        int continuations = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
        result.Put(out, capacity, kLeadMarks[continuations] | (c >> (6 * continuations)));
        for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6)
            result.Put(out, capacity, 0x80 | ((c >> shift) & 0x3F));
    }
    return result.m_count;
}

bool IsValidUtf8(const char* text, int length) {
    return Utf8ToUtf16(text, length, 0, 0) >= 0;
}

bool IsAscii(const WideChar* text, int length) {
    for (int i = 0; i < length; ++i)
        if ((unsigned)text[i] >= 0x80) return false;
    return true;
}

bool IsAscii(const char* text, int length) {
    for (int i = 0; i < length; ++i)
        if ((unsigned char)text[i] >= 0x80) return false;
    return true;
}
