#pragma once
#include <stdarg.h>

// The framework's one string type: single-byte ANSI text on the process heap. It stays
// small on purpose: std::string would pull a large part of libstdc++ into every program
// built on the framework. The buffer always holds a terminating NUL.
class String {
public:
    String();
    String(const char* text);
    String(const char* text, int length);
    String(const String& other);
    ~String();

    String& operator=(const String& other);
    String& operator=(const char* text);
    String& operator+=(const String& other);
    String& operator+=(const char* text);
    String& operator+=(char c);

    const char* c_str() const { return m_data ? m_data : ""; }
    int Length() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    char operator[](int index) const { return c_str()[index]; }

    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    bool EqualsNoCase(const char* text) const;

    // Position of the last occurrence of c, or -1.
    int ReverseFind(char c) const;
    String Left(int count) const;
    String Mid(int start) const;

    // Room for at least `length` characters plus NUL; ReleaseBuffer takes the length
    // from the terminator (or the given length) after a platform call filled it.
    char* GetBuffer(int length);
    void ReleaseBuffer(int length = -1);

    void Empty();
    // The text may lie inside this string's own buffer.
    void Assign(const char* text, int length);
    void Append(const char* text, int length);

    static String Format(const char* format, ...);
    static String FormatV(const char* format, va_list args);

private:
    bool Reserve(int capacity);
    bool IsInBuffer(const char* text) const;

    char* m_data;
    int m_length;
    int m_capacity;
};

String operator+(const String& left, const String& right);
String operator+(const String& left, const char* right);
String operator+(const char* left, const String& right);
