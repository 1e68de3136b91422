#include "String.h"

#include <string.h>

#include "TextPlatform.h"

String::String() : m_data(0), m_length(0), m_capacity(0) {}

String::String(const char* text) : m_data(0), m_length(0), m_capacity(0) {
    if (text) Assign(text, (int)strlen(text));
}

String::String(const char* text, int length) : m_data(0), m_length(0), m_capacity(0) {
    Assign(text, length);
}

String::String(const String& other) : m_data(0), m_length(0), m_capacity(0) {
    Assign(other.c_str(), other.m_length);
}

String::~String() { delete[] m_data; }

String& String::operator=(const String& other) {
    if (this != &other) Assign(other.c_str(), other.m_length);
    return *this;
}

String& String::operator=(const char* text) {
    if (!text) Empty();
    else Assign(text, (int)strlen(text));
    return *this;
}

String& String::operator+=(const String& other) {
    Append(other.c_str(), other.m_length);
    return *this;
}

String& String::operator+=(const char* text) {
    if (text) Append(text, (int)strlen(text));
    return *this;
}

String& String::operator+=(char c) {
    Append(&c, 1);
    return *this;
}

bool String::operator==(const char* text) const {
    return strcmp(c_str(), text ? text : "") == 0;
}

bool String::EqualsNoCase(const char* text) const {
    return CompareTextNoCase(c_str(), text ? text : "") == 0;
}

int String::ReverseFind(char c) const {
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

char* String::GetBuffer(int length) {
    if (length < m_length) length = m_length;
    if (!Reserve(length + 1)) return 0;
    return m_data;
}

void String::ReleaseBuffer(int length) {
    if (!m_data) { m_length = 0; return; }
    if (length < 0 || length >= m_capacity) {
        m_data[m_capacity - 1] = 0;
        length = (int)strlen(m_data);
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
bool String::IsInBuffer(const char* text) const {
    return m_data && text >= m_data && text < m_data + m_capacity;
}

void String::Assign(const char* text, int length) {
    if (!text || length <= 0) { Empty(); return; }
    if (IsInBuffer(text)) {
        String copy(text, length);
        Assign(copy.c_str(), copy.m_length);
        return;
    }
    if (!Reserve(length + 1)) return;
    memmove(m_data, text, length);
    m_length = length;
    m_data[m_length] = 0;
}

void String::Append(const char* text, int length) {
    if (!text || length <= 0) return;
    if (IsInBuffer(text)) {
        String copy(text, length);
        Append(copy.c_str(), copy.m_length);
        return;
    }
    if (!Reserve(m_length + length + 1)) return;
    memmove(m_data + m_length, text, length);
    m_length += length;
    m_data[m_length] = 0;
}

bool String::Reserve(int capacity) {
    if (capacity <= m_capacity) return true;
    int grown = m_capacity * 2;
    if (grown < capacity) grown = capacity;
    if (grown < 16) grown = 16;
    char* data = new char[grown];
    if (!data) return false;
    if (m_data) memcpy(data, m_data, m_length + 1);
    else data[0] = 0;
    delete[] m_data;
    m_data = data;
    m_capacity = grown;
    return true;
}

String String::FormatV(const char* format, va_list args) {
    String result;
    int capacity = 256;
    for (;;) {
        char* buffer = result.GetBuffer(capacity);
        if (!buffer) return String();
        va_list copy;
        va_copy(copy, args);
        int written = FormatText(buffer, capacity + 1, format, copy);
        va_end(copy);
        if (written >= 0 && written <= capacity) {
            result.ReleaseBuffer(written);
            return result;
        }
        capacity *= 2;
    }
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
