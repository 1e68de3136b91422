#include "builder/ProfileReader.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "framework/TextPlatform.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

String Trimmed(const char* begin, const char* end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    return String(begin, (int)(end - begin));
}

// The whole file, or an empty text when it cannot be read (a missing store is empty).
String FileText(const String& path) {
    String text;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return text;
    char buffer[8192];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) text.Append(buffer, (int)got);
    fclose(file);
    return text;
}

// Walks the lines of an INI text: a line "[name]" opens a section, "key=value" belongs to it.
class IniWalk {
public:
    explicit IniWalk(const String& text) : m_at(text.c_str()), m_end(m_at + text.Length()) {}

    // The next section header or key line; false at the end of the text.
    bool Next() {
        while (m_at < m_end) {
            const char* line = m_at;
            const char* lineEnd = (const char*)memchr(line, '\n', m_end - line);
            if (!lineEnd) lineEnd = m_end;
            m_at = lineEnd < m_end ? lineEnd + 1 : m_end;
            while (line < lineEnd && IsBlank(*line)) ++line;
            if (line == lineEnd) continue;
            if (*line == '[') {
                const char* close = (const char*)memchr(line, ']', lineEnd - line);
                m_section = Trimmed(line + 1, close ? close : lineEnd);
                m_isSection = true;
                return true;
            }
            const char* equals = (const char*)memchr(line, '=', lineEnd - line);
            m_key = Trimmed(line, equals ? equals : lineEnd);
            m_value = equals ? Trimmed(equals + 1, lineEnd) : String();
            m_isSection = false;
            return true;
        }
        return false;
    }

    bool IsSection() const { return m_isSection; }
    const String& Section() const { return m_section; }
    const String& Key() const { return m_key; }
    const String& Value() const { return m_value; }

private:
    const char* m_at;
    const char* m_end;
    bool m_isSection = false;
    String m_section, m_key, m_value;
};

// The value of the first such key in the first such section.
bool FindValue(const String& path, const char* section, const char* key, String& value) {
    String text = FileText(path);
    IniWalk walk(text);
    bool inSection = false, seenSection = false;
    while (walk.Next()) {
        if (walk.IsSection()) {
            if (seenSection && inSection) return false;
            inSection = CompareTextNoCase(walk.Section().c_str(), section) == 0;
            seenSection = seenSection || inSection;
            continue;
        }
        if (inSection && CompareTextNoCase(walk.Key().c_str(), key) == 0) {
            value = walk.Value();
            return true;
        }
    }
    return false;
}

String WithoutQuotes(const String& value) {
    int n = value.Length();
    if (n >= 2 && (value[0] == '"' || value[0] == '\'') && value[n - 1] == value[0])
        return String(value.c_str() + 1, n - 2);
    return value;
}

}  // namespace

String ReadProfileString(const String& path, const char* section, const char* key,
                         const char* defaultText, int size) {
    String value;
    if (!FindValue(path, section, key, value)) value = Trimmed(defaultText, defaultText + strlen(defaultText));
    value = WithoutQuotes(value);
    return size <= 0 ? String() : value.Left(size - 1);
}

int ReadProfileInt(const String& path, const char* section, const char* key, int defaultValue) {
    String value;
    if (!FindValue(path, section, key, value) || value.IsEmpty()) return defaultValue;
    return (int)strtol(value.c_str(), 0, 10);
}

void ReadProfileSectionNames(const String& path, int size, StringList& names) {
    names.Clear();
    String text = FileText(path);
    IniWalk walk(text);
    int used = 1;   // the list's final NUL
    while (walk.Next()) {
        if (!walk.IsSection()) continue;
        int room = size - used - 1;
        if (room <= 0) break;
        names.Add(walk.Section().Left(room));
        used += walk.Section().Length() + 1;
    }
}
