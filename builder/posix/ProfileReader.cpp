/*
 * Reads INI values without the Windows profile functions, with a parser of its own. Each call
 * loads and decodes the store again, then walks its lines as section headers and key lines, so
 * nothing is remembered between calls. Text and number reads share one lookup, which stops at the
 * first matching section, and fall back to the caller's default. Texts and section lists are cut
 * as if copied into a buffer of the given size.
 */
#include "builder/ProfileReader.h"

#include <stdio.h>
#include <stdlib.h>

#include "framework/CodePage.h"
#include "framework/TextDecoding.h"

namespace {

// '\r' counts as blank because lines are split at '\n' alone: trimming thus removes the rest of a
// CRLF line end.
bool IsBlank(WideChar c) { return c == ' ' || c == '\t' || c == '\r'; }

String Trimmed(const WideChar* begin, const WideChar* end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    return String(begin, (int)(end - begin));
}

const WideChar* Find(const WideChar* from, const WideChar* end, WideChar c) {
    for (; from < end; ++from)
        if (*from == c) return from;
    return 0;
}

// The whole file as text, read as a text file is (by its mark, else UTF-8 when valid,
// else the ANSI code page), or an empty text when it cannot be read (a missing store is
// empty).
String FileText(const String& path) {
    String text;
    FILE* file = fopen(Utf8Text(path).c_str(), "rb");
    if (!file) return text;
    char* bytes = 0;
    size_t size = 0, got;
    char buffer[8192];
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) {
        char* grown = (char*)realloc(bytes, size + got);
        if (!grown) break;
        bytes = grown;
        for (size_t i = 0; i < got; ++i) bytes[size + i] = buffer[i];
        size += got;
    }
    fclose(file);
    const AnsiCodePage& ansi = SystemAnsiCodePage();
    // The first call has no output and only counts the units; the second fills a buffer of that
    // size.
    int units = DecodeText(bytes, (int)size, ansi, 0, 0);
    WideChar* decoded = text.GetBuffer(units);
    if (decoded) {
        DecodeText(bytes, (int)size, ansi, decoded, units);
        text.ReleaseBuffer(units);
    }
    free(bytes);
    return text;
}

// Walks the lines of an INI text: a line "[name]" opens a section, "key=value" belongs to it.
class IniWalk {
public:
    // The walk keeps pointers into the text, so the String must outlive it and stay unchanged.
    explicit IniWalk(const String& text) : m_at(text.c_str()), m_end(m_at + text.Length()) {}

    // The next section header or key line; false at the end of the text.
    bool Next() {
        while (m_at < m_end) {
            const WideChar* line = m_at;
            const WideChar* lineEnd = Find(line, m_end, '\n');
            if (!lineEnd) lineEnd = m_end;
            m_at = lineEnd < m_end ? lineEnd + 1 : m_end;
            while (line < lineEnd && IsBlank(*line)) ++line;
            if (line == lineEnd) continue;
            if (*line == '[') {
                const WideChar* close = Find(line, lineEnd, ']');
                // Without a ']' the name runs to the line's end: "[Demo" and "[ Demo ] x" both
                // open Demo.
                m_section = Trimmed(line + 1, close ? close : lineEnd);
                m_isSection = true;
                return true;
            }
            // Only the first '=' splits, so "info = a=b" has the value "a=b"; a line without one
            // is a key with an empty value.
            const WideChar* equals = Find(line, lineEnd, '=');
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
    const WideChar* m_at;
    const WideChar* m_end;
    bool m_isSection = false;
    String m_section, m_key, m_value;
};

// The value of the first such key in the first such section.
bool FindValue(const String& path, const String& section, const String& key, String& value) {
    String text = FileText(path);
    IniWalk walk(text);
    bool inSection = false, seenSection = false;
    while (walk.Next()) {
        if (walk.IsSection()) {
            // A new header after the matching section ends the search, so a later section of the
            // same name adds no keys.
            if (seenSection && inSection) return false;
            inSection = walk.Section().EqualsNoCase(section);
            seenSection = seenSection || inSection;
            continue;
        }
        if (inSection && walk.Key().EqualsNoCase(key)) {
            value = walk.Value();
            return true;
        }
    }
    return false;
}

// Takes off one pair of equal quotes; the length test keeps a lone quote from being matched with
// itself.
String WithoutQuotes(const String& value) {
    int n = value.Length();
    if (n >= 2 && (value[0] == '"' || value[0] == '\'') && value[n - 1] == value[0])
        return String(value.c_str() + 1, n - 2);
    return value;
}

}  // namespace

String ReadProfileString(const String& path, const String& section, const String& key,
                         const String& defaultText, int size) {
    String value;
    if (!FindValue(path, section, key, value))
        value = Trimmed(defaultText.c_str(), defaultText.c_str() + defaultText.Length());
    value = WithoutQuotes(value);
    return size <= 0 ? String() : value.Left(size - 1);
}

int ReadProfileInt(const String& path, const String& section, const String& key,
                   int defaultValue) {
    String value;
    if (!FindValue(path, section, key, value) || value.IsEmpty()) return defaultValue;
    // Parsing stops at the first character that is no decimal digit: "641x" gives 641, and "abc"
    // gives 0, not the default.
    return (int)strtol(Utf8Text(value).c_str(), 0, 10);
}

void ReadProfileSectionNames(const String& path, int size, StringList& names) {
    names.Clear();
    String text = FileText(path);
    IniWalk walk(text);
    int used = 1;   // the list's final NUL
    while (walk.Next()) {
        if (!walk.IsSection()) continue;
        // Counts each name with its NUL. With size 10, Alpha raises used from 1 to 7, leaving room
        // for 2 characters: Beta becomes "Be", used reaches 12 and the next name ends the loop.
        int room = size - used - 1;
        if (room <= 0) break;
        names.Add(walk.Section().Left(room));
        used += walk.Section().Length() + 1;
    }
}
