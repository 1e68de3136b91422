#pragma once
#include "framework/String.h"

// What one installation wrote, for its uninstaller to remove: plain text (stored as
// UTF-8) after a header line, one item a line, a kind letter, a blank and the value (a full path, the product
// name, the registry root), each line ended by CR LF. Names from the package hold no
// control characters, so a line end never occurs inside a value.
enum RecordKind {
    RECORD_PRODUCT = 'P',      // the product's name: the name of its uninstall key
    RECORD_DESTINATION = 'D',  // the destination folder, without a trailing backslash
    RECORD_FILE = 'F',         // a file written into the destination
    RECORD_SHORTCUT = 'L',     // a shortcut (.lnk) file
    RECORD_MENU_FOLDER = 'M',  // the product's Start-menu folder
    RECORD_FOLDER = 'T',       // a folder of the shipped tree, below the destination
    RECORD_SERVER = 'R',       // a COM server whose registration was started
};

class UninstallRecord {
public:
    UninstallRecord();

    // Adds the item unless the record holds it already (paths compared without regard
    // to case, as Windows compares them).
    void Add(char kind, const String& value);
    bool Contains(char kind, const String& value) const;
    // The first value of that kind, or empty.
    String Find(char kind) const;

    // The record's text, and the record back from its stored bytes (UTF-8); FromText
    // refuses text without the header, with a line out of form, or not UTF-8.
    const String& GetText() const { return m_text; }
    bool FromText(const char* text, int length);

private:
    String m_text;
};

// Walks the items of a record's text in the order they were added.
class RecordReader {
public:
    explicit RecordReader(const UninstallRecord& record);
    // The next item; false after the last.
    bool Next(char& kind, String& value);

private:
    const WideChar* m_at;
};
