/*
 * Keeps the record as a single string: the header, then a line for each item. Add appends to that
 * text and FromText replaces it, while Contains and Find walk it with a RecordReader, which does
 * no checking of its own and relies on each line having the right form.
 */
#include "UninstallRecord.h"

#include <string.h>

#include "framework/Utf8.h"

static const char kHeader[] = "Tarnwick uninstall record 1\r\n";
static const int kHeaderLength = sizeof kHeader - 1;

UninstallRecord::UninstallRecord() : m_text(kHeader) {}

void UninstallRecord::Add(char kind, const String& value) {
    if (Contains(kind, value)) return;
    m_text += (WideChar)kind;
    m_text += (WideChar)' ';
    m_text += value;
    m_text += "\r\n";
}

bool UninstallRecord::Contains(char kind, const String& value) const {
    RecordReader reader(*this);
    char itemKind;
    String item;
    while (reader.Next(itemKind, item))
        if (itemKind == kind && item.EqualsNoCase(value)) return true;
    return false;
}

String UninstallRecord::Find(char kind) const {
    RecordReader reader(*this);
    char itemKind;
    String item;
    while (reader.Next(itemKind, item))
        if (itemKind == kind) return item;
    return String();
}

// Every line: a letter, a blank, a value without control characters, CR LF; all of it
// UTF-8.
bool UninstallRecord::FromText(const char* text, int length) {
    if (length < kHeaderLength || memcmp(text, kHeader, kHeaderLength) != 0) return false;
    int i = kHeaderLength;
    while (i < length) {
        // The shortest line is four characters, a letter, a blank, CR and LF, so an empty value is
        // accepted.
        if (length - i < 4 || text[i] < 'A' || text[i] > 'Z' || text[i + 1] != ' ')
            return false;
        i += 2;
        while (i < length && (unsigned char)text[i] >= 32) ++i;
        if (length - i < 2 || text[i] != '\r' || text[i + 1] != '\n') return false;
        i += 2;
    }
    String decoded;
    if (!String::FromUtf8(text, length, decoded)) return false;
    // Set only after the form check and the decoding succeed, so a refused text leaves the record
    // unchanged.
    m_text = decoded;
    return true;
}

// The reader points into the record's own text, so the record must outlive it and stay unchanged
// during the walk.
RecordReader::RecordReader(const UninstallRecord& record)
    : m_at(record.GetText().c_str() + kHeaderLength) {}

bool RecordReader::Next(char& kind, String& value) {
    if (!*m_at) return false;
    kind = (char)m_at[0];
    const WideChar* start = m_at + 2;
    const WideChar* end = start;
    while (*end && *end != '\r') ++end;
    value.Assign(start, (int)(end - start));
    m_at = *end ? end + 2 : end;
    return true;
}
