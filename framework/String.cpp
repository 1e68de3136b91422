/*
 * Keeps UTF-16 text in one heap buffer that grows on demand and is given back only by the
 * destructor. Wide text goes through Assign or Append into WriteAt, while UTF-8 is decoded
 * straight into the buffer between GetBuffer and ReleaseBuffer; both ways get their room from
 * Reserve. Code that writes through GetBuffer must call ReleaseBuffer afterwards, because the
 * stored length changes only there. Utf8Text goes the other way and holds its own byte copy of a
 * text.
 */
#include "String.h"

#include <string.h>

#include "FileNameCase.h"
#include "TextFormat.h"
#include "Utf8.h"

// Stands in for the buffer while m_data is null, so an empty string needs no allocation and
// c_str() is never null.
const WideChar String::kEmpty[1] = {0};

namespace {

int UnitLength(const WideChar* text) {
    int length = 0;
    while (text[length]) ++length;
    return length;
}

void AppendUtf8(String& result, const char* bytes, int length) {
    // The first call has no output and only counts units; the second one writes them after the
    // existing text.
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
    // Strict conversion reports bad bytes as a negative count, so this test must come before the
    // count is used as a size. Zero units is a success with empty text.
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
    // Two empty strings may have null buffers; the loop then never runs.
    for (int i = 0; i < m_length; ++i)
        if (m_data[i] != other.m_data[i]) return false;
    return true;
}

bool String::EqualNoCase(const WideChar* left, int leftLength, const WideChar* right,
                         int rightLength) {
    // Upper-casing maps one unit to one unit, so texts of different lengths can't match.
    if (leftLength != rightLength) return false;
    for (int i = 0; i < leftLength; ++i)
        if (FileNameUpperCase(left[i]) != FileNameUpperCase(right[i])) return false;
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
    // A start past the end gives an empty string: Mid(9) of a 4-unit text becomes Mid(4).
    if (start > m_length) start = m_length;
    return String(c_str() + start, m_length - start);
}

WideChar* String::GetBuffer(int length) {
    // Never asks for less than the current text, so a small request can't cut it off.
    if (length < m_length) length = m_length;
    if (!Reserve(length + 1)) return 0;
    return m_data;
}

void String::ReleaseBuffer(int length) {
    if (!m_data) { m_length = 0; return; }
    // A negative or too large length means "measure it". The NUL forced into the last unit stops
    // the count inside the buffer even if the writer left no terminator.
    if (length < 0 || length >= m_capacity) {
        m_data[m_capacity - 1] = 0;
        length = UnitLength(m_data);
    }
    m_length = length;
    m_data[m_length] = 0;
}

// Keeps the buffer and its capacity for the next text.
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
    WriteAt(0, text, length);
}

void String::Append(const WideChar* text, int length) {
    if (!text || length <= 0) return;
    WriteAt(m_length, text, length);
}

void String::WriteAt(int at, const WideChar* text, int length) {
    // Covers calls such as s += s. The copy has a buffer of its own, so the nested call goes
    // straight on to the write.
    if (IsInBuffer(text)) {
        String copy(text, length);
        WriteAt(at, copy.c_str(), copy.m_length);
        return;
    }
    // One unit more than the text, for the NUL. If this fails, the string keeps its old content.
    if (!Reserve(at + length + 1)) return;
    memmove(m_data + at, text, length * sizeof(WideChar));
    m_length = at + length;
    m_data[m_length] = 0;
}

bool String::Reserve(int capacity) {
    if (capacity <= m_capacity) return true;
    // Doubling keeps repeated short appends from reallocating each time. From empty, a request for
    // 6 gives 16; a later one for 20 gives 32, and one for 100 gives 100.
    int grown = m_capacity * 2;
    if (grown < capacity) grown = capacity;
    if (grown < 16) grown = 16;
    WideChar* data = new WideChar[grown];
    if (!data) return false;
    // Moves the known text and its NUL only. Units written through GetBuffer but not yet confirmed
    // by ReleaseBuffer are lost when the buffer grows.
    if (m_data) memcpy(data, m_data, (m_length + 1) * sizeof(WideChar));
    else data[0] = 0;
    delete[] m_data;
    m_data = data;
    m_capacity = grown;
    return true;
}

String String::FormatV(const char* format, va_list args) {
    return FormatText(String(format).c_str(), args);
}

String String::GroupedDigits(unsigned long long value) {
    String digits = Format("%I64u", value), grouped;
    for (int i = 0, count = digits.Length(); i < count; ++i) {
        // A comma goes in where the digits left are a multiple of three. For 1234567 that is at i
        // = 1 (6 left) and i = 4 (3 left), giving 1,234,567; i > 0 prevents a leading comma for
        // 123456.
        if (i > 0 && (count - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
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
    // The strict pass only decides validity. Size and bytes come from the replacing mode, so
    // broken text still yields usable output.
    m_valid = Utf16ToUtf8(text, length, 0, 0) >= 0;
    int bytes = Utf16ToUtf8(text, length, 0, 0, CONVERT_REPLACE);
    m_bytes = new char[bytes + 1];
    if (!m_bytes) return;
    Utf16ToUtf8(text, length, m_bytes, bytes, CONVERT_REPLACE);
    m_bytes[bytes] = 0;
    m_length = bytes;
}
