#include "String.h"

#include <string.h>

#include "FileNameCase.h"
#include "Utf8.h"

const WideChar String::kEmpty[1] = {0};

namespace {

int UnitLength(const WideChar* text) {
    int length = 0;
    while (text[length]) ++length;
    return length;
}

void AppendUtf8(String& result, const char* bytes, int length) {
    int units = Utf8ToUtf16(bytes, length, 0, 0, CONVERT_REPLACE);
    if (units <= 0) return;
    int start = result.Length();
    WideChar* buffer = result.GetBuffer(start + units);
    if (!buffer) return;
    Utf8ToUtf16(bytes, length, buffer + start, units, CONVERT_REPLACE);
    result.ReleaseBuffer(start + units);
}

}  // namespace

String::String() : m_data(0), m_length(0), m_capacity(0) {}

String::String(const WideChar* text) : m_data(0), m_length(0), m_capacity(0) {
    if (text) Assign(text, UnitLength(text));
}

String::String(const WideChar* text, int length) : m_data(0), m_length(0), m_capacity(0) {
    Assign(text, length);
}

String::String(const char* utf8) : m_data(0), m_length(0), m_capacity(0) {
    if (utf8) AppendUtf8(*this, utf8, (int)strlen(utf8));
}

String::String(const String& other) : m_data(0), m_length(0), m_capacity(0) {
    Assign(other.c_str(), other.m_length);
}

String::~String() { delete[] m_data; }

bool String::FromUtf8(const char* bytes, int length, String& text) {
    text.Empty();
    int units = Utf8ToUtf16(bytes, length, 0, 0);
    if (units < 0) return false;
    WideChar* buffer = text.GetBuffer(units);
    if (!buffer) return false;
    Utf8ToUtf16(bytes, length, buffer, units);
    text.ReleaseBuffer(units);
    return true;
}

String& String::operator=(const String& other) {
    if (this != &other) Assign(other.c_str(), other.m_length);
    return *this;
}

String& String::operator=(const WideChar* text) {
    if (!text) Empty();
    else Assign(text, UnitLength(text));
    return *this;
}

String& String::operator=(const char* utf8) { return *this = String(utf8); }

String& String::operator+=(const String& other) {
    Append(other.c_str(), other.m_length);
    return *this;
}

String& String::operator+=(const WideChar* text) {
    if (text) Append(text, UnitLength(text));
    return *this;
}

String& String::operator+=(const char* utf8) { return *this += String(utf8); }

String& String::operator+=(WideChar c) {
    Append(&c, 1);
    return *this;
}

bool String::operator==(const String& other) const {
    if (m_length != other.m_length) return false;
    for (int i = 0; i < m_length; ++i)
        if (m_data[i] != other.m_data[i]) return false;
    return true;
}

bool String::EqualsNoCase(const String& other) const {
    if (m_length != other.m_length) return false;
    for (int i = 0; i < m_length; ++i)
        if (FileNameUpperCase(m_data[i]) != FileNameUpperCase(other.m_data[i])) return false;
    return true;
}

int String::ReverseFind(WideChar c) const {
    for (int i = m_length - 1; i >= 0; --i)
        if (m_data[i] == c) return i;
    return -1;
}

String String::Left(int count) const {
    if (count < 0) count = 0;
    if (count > m_length) count = m_length;
    return String(c_str(), count);
}

String String::Mid(int start) const {
    if (start < 0) start = 0;
    if (start > m_length) start = m_length;
    return String(c_str() + start, m_length - start);
}

WideChar* String::GetBuffer(int length) {
    if (length < m_length) length = m_length;
    if (!Reserve(length + 1)) return 0;
    return m_data;
}

void String::ReleaseBuffer(int length) {
    if (!m_data) { m_length = 0; return; }
    if (length < 0 || length >= m_capacity) {
        m_data[m_capacity - 1] = 0;
        length = UnitLength(m_data);
    }
    m_length = length;
    m_data[m_length] = 0;
}

void String::Empty() {
    m_length = 0;
    if (m_data) m_data[0] = 0;
}

// A text inside our own buffer would be read from memory that growing releases: such a
// text is copied first.
bool String::IsInBuffer(const WideChar* text) const {
    return m_data && text >= m_data && text < m_data + m_capacity;
}

void String::Assign(const WideChar* text, int length) {
    if (!text || length <= 0) { Empty(); return; }
    if (IsInBuffer(text)) {
        String copy(text, length);
        Assign(copy.c_str(), copy.m_length);
        return;
    }
    if (!Reserve(length + 1)) return;
    memmove(m_data, text, length * sizeof(WideChar));
    m_length = length;
    m_data[m_length] = 0;
}

void String::Append(const WideChar* text, int length) {
    if (!text || length <= 0) return;
    if (IsInBuffer(text)) {
        String copy(text, length);
        Append(copy.c_str(), copy.m_length);
        return;
    }
    if (!Reserve(m_length + length + 1)) return;
    memmove(m_data + m_length, text, length * sizeof(WideChar));
    m_length += length;
    m_data[m_length] = 0;
}

bool String::Reserve(int capacity) {
    if (capacity <= m_capacity) return true;
    int grown = m_capacity * 2;
    if (grown < capacity) grown = capacity;
    if (grown < 16) grown = 16;
    WideChar* data = new WideChar[grown];
    if (!data) return false;
    if (m_data) memcpy(data, m_data, (m_length + 1) * sizeof(WideChar));
    else data[0] = 0;
    delete[] m_data;
    m_data = data;
    m_capacity = grown;
    return true;
}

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

String String::FormatV(const char* format, va_list args) {
    String result;
    const char* literal = format;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        AppendUtf8(result, literal, (int)(p - literal));
        ++p;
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
                unsigned long magnitude = value < 0 ? 0ul - (unsigned long)value : (unsigned long)value;
                AppendNumber(result, magnitude, 10, value < 0, width, zeros);
            } else {
                AppendNumber(result, (unsigned long)value, *p == 'x' ? 16 : 10, false, width, zeros);
            }
            literal = p + 1;
            continue;
        }
        switch (*p) {
        case 's': {
            const WideChar* text = va_arg(args, const WideChar*);
            result += text ? text : kEmpty;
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
        default: --p; break;   // a lone % at the end
        }
        literal = p + 1;
    }
    AppendUtf8(result, literal, (int)strlen(literal));
    return result;
}

String String::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    String result = FormatV(format, args);
    va_end(args);
    return result;
}

String operator+(const String& left, const String& right) {
    String result(left);
    result += right;
    return result;
}

String operator+(const String& left, const char* right) {
    String result(left);
    result += right;
    return result;
}

String operator+(const char* left, const String& right) {
    String result(left);
    result += right;
    return result;
}


Utf8Text::Utf8Text(const String& text) : m_bytes(0), m_length(0), m_valid(true) {
    Convert(text.c_str(), text.Length());
}

Utf8Text::Utf8Text(const WideChar* text, int length) : m_bytes(0), m_length(0), m_valid(true) {
    Convert(text, length);
}

Utf8Text::~Utf8Text() { delete[] m_bytes; }

void Utf8Text::Convert(const WideChar* text, int length) {
    m_valid = Utf16ToUtf8(text, length, 0, 0) >= 0;
    int bytes = Utf16ToUtf8(text, length, 0, 0, CONVERT_REPLACE);
    m_bytes = new char[bytes + 1];
    if (!m_bytes) return;
    Utf16ToUtf8(text, length, m_bytes, bytes, CONVERT_REPLACE);
    m_bytes[bytes] = 0;
    m_length = bytes;
}
