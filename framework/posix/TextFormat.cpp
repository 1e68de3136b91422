/*
 * Formats UTF-16 text by walking the format once and appending to a String. The pointer literal
 * marks the start of plain text not yet copied; each directive first flushes that run, then takes
 * its argument and moves literal past itself. Numbers go through AppendNumber or, for 64-bit
 * values, AppendNumber64, which both collect digits from the lowest up and append them in reverse.
 */
#include "framework/TextFormat.h"

namespace {

void AppendNumber(String& result, unsigned long value, unsigned base, bool negative, int width,
                  bool zeros) {
    WideChar digits[16];
    int count = 0;
    do {
        unsigned digit = (unsigned)(value % base);
        digits[count++] = (WideChar)(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= base;
    } while (value);
    int length = count + (negative ? 1 : 0);
    // The sign goes before zeros but after spaces: -42 in width 5 gives "-0042" or "  -42".
    if (negative && zeros) result += (WideChar)'-';
    for (; length < width; ++length) result += (WideChar)(zeros ? '0' : ' ');
    if (negative && !zeros) result += (WideChar)'-';
    while (count) result += digits[--count];
}

// Without dividing 64-bit numbers, which would link libgcc's helpers: the number is
// divided by ten in 16-bit pieces, each step within 32 bits.
void AppendNumber64(String& result, unsigned long long value, int width, bool zeros) {
    unsigned pieces[4] = {(unsigned)(value >> 48) & 0xFFFF, (unsigned)(value >> 32) & 0xFFFF,
                          (unsigned)(value >> 16) & 0xFFFF, (unsigned)value & 0xFFFF};
    WideChar digits[24];
    int count = 0;
    do {
        unsigned remainder = 0;
        bool nonZero = false;
        for (int i = 0; i < 4; ++i) {
            // The remainder is at most 9, so a part is at most 655359 and its quotient fits 16
            // bits again. For 65536 the pieces 0, 0, 1, 0 become 0, 0, 0, 6553 with remainder 6,
            // the last digit.
            unsigned part = (remainder << 16) | pieces[i];
            pieces[i] = part / 10;
            remainder = part % 10;
            if (pieces[i]) nonZero = true;
        }
        digits[count++] = (WideChar)('0' + remainder);
        if (!nonZero) break;
    } while (true);
    for (int length = count; length < width; ++length) result += (WideChar)(zeros ? '0' : ' ');
    while (count) result += digits[--count];
}

}  // namespace

String FormatText(const WideChar* format, va_list args) {
    String result;
    const WideChar* literal = format;
    for (const WideChar* p = format; *p; ++p) {
        if (*p != '%') continue;
        result.Append(literal, (int)(p - literal));
        ++p;
        // The zero is only looked at here; the width loop consumes it as a leading digit that adds
        // nothing, so "%02d" gives width 2.
        bool zeros = *p == '0';
        int width = 0;
        while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4' && p[3] == 'u') {
            // An unsigned 64-bit number, as the C runtime's %I64u.
            p += 3;
            AppendNumber64(result, va_arg(args, unsigned long long), width, zeros);
            literal = p + 1;
            continue;
        }
        if (*p == 'l') {
            // A long: %ld, %lu and %lx.
            ++p;
            long value = *p == 'd' ? va_arg(args, long) : (long)va_arg(args, unsigned long);
            if (*p == 'd') {
                // Negating as unsigned also works for the lowest long, whose positive value no
                // long can hold.
                unsigned long magnitude =
                    value < 0 ? 0ul - (unsigned long)value : (unsigned long)value;
                AppendNumber(result, magnitude, 10, value < 0, width, zeros);
            } else {
                AppendNumber(result, (unsigned long)value, *p == 'x' ? 16 : 10, false, width,
                             zeros);
            }
            literal = p + 1;
            continue;
        }
        switch (*p) {
        // The width is ignored for strings, and a null pointer adds nothing.
        case 's': {
            const WideChar* text = va_arg(args, const WideChar*);
            if (text) result += text;
            break;
        }
        case 'd': {
            int value = va_arg(args, int);
            unsigned long magnitude = value < 0 ? 0ul - (unsigned long)value : (unsigned long)value;
            AppendNumber(result, magnitude, 10, value < 0, width, zeros);
            break;
        }
        case 'u': AppendNumber(result, va_arg(args, unsigned), 10, false, width, zeros); break;
        case 'x': AppendNumber(result, va_arg(args, unsigned), 16, false, width, zeros); break;
        case '%': result += (WideChar)'%'; break;
        // Stepping back lets the loop's own increment land on the terminator instead of beyond it.
        // An unknown letter is then copied as plain text without its %, and no argument is taken.
        default: --p; break;   // a lone % at the end
        }
        literal = p + 1;
    }
    result += literal;
    return result;
}
