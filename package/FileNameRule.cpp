#include "FileNameRule.h"

#include <string.h>

namespace {

enum { MAX_NAME_BYTES = 259 };

char Upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

// The devices Windows opens for a name, whatever follows the first dot.
bool IsDeviceName(const char* name, const NameCodePage& codePage) {
    // The base name: up to the first dot, without the blanks before it (they are dropped).
    int length = 0;
    for (const char* p = name; *p && *p != '.'; ++p) {
        if (codePage.isLeadByte((unsigned char)*p)) return false;
        ++length;
    }
    while (length > 0 && name[length - 1] == ' ') --length;
    char base[5];
    if (length < 3 || length > 4) return false;
    for (int i = 0; i < length; ++i) base[i] = Upper(name[i]);
    base[length] = 0;
    static const char* const threeLetters[] = {"CON", "PRN", "AUX", "NUL"};
    if (length == 3) {
        for (unsigned i = 0; i < sizeof threeLetters / sizeof threeLetters[0]; ++i)
            if (memcmp(base, threeLetters[i], 3) == 0) return true;
        return false;
    }
    return (memcmp(base, "COM", 3) == 0 || memcmp(base, "LPT", 3) == 0)
        && base[3] >= '1' && base[3] <= '9';
}

}  // namespace

FileNameProblem CheckFileName(const char* name, const NameCodePage& codePage) {
    if (!*name) return FILE_NAME_EMPTY;
    if (strlen(name) > MAX_NAME_BYTES) return FILE_NAME_TOO_LONG;
    bool onlyDots = true;
    char last = 0;   // the last character when it is a single byte, else 0
    for (const char* p = name; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        if (codePage.isLeadByte(c)) {
            if (!p[1]) return FILE_NAME_BAD_CHARACTER;  // a character cut in half
            ++p;
            onlyDots = false;
            last = 0;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':') return FILE_NAME_FOLDER_PART;
        if (c < 32 || strchr("<>\"|?*", c)) return FILE_NAME_BAD_CHARACTER;
        if (c != '.') onlyDots = false;
        last = (char)c;
    }
    if (onlyDots) return FILE_NAME_ONLY_DOTS;
    if (last == '.' || last == ' ') return FILE_NAME_TRAILING_DOT_OR_BLANK;
    if (IsDeviceName(name, codePage)) return FILE_NAME_DEVICE;
    return FILE_NAME_OK;
}

const char* DescribeFileNameProblem(FileNameProblem problem) {
    switch (problem) {
    case FILE_NAME_OK: return "a plain file name";
    case FILE_NAME_EMPTY: return "empty";
    case FILE_NAME_TOO_LONG: return "longer than 259 characters";
    case FILE_NAME_FOLDER_PART: return "it holds a \\, / or :";
    case FILE_NAME_BAD_CHARACTER: return "it holds one of < > \" | ? * or a control character";
    case FILE_NAME_ONLY_DOTS: return "it consists of dots";
    case FILE_NAME_TRAILING_DOT_OR_BLANK: return "it ends in a dot or a blank";
    case FILE_NAME_DEVICE: return "it is the name of a device";
    }
    return "not allowed";
}

const char* EntryNameFromPath(const char* path, const NameCodePage& codePage) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (codePage.isLeadByte((unsigned char)*p) && p[1]) { ++p; continue; }
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    }
    return name;
}

int FileNameSet::Add(const char* name) {
    String key = m_codePage.comparisonKey(name);
    for (int i = 0; i < m_keys.Count(); ++i)
        if (m_keys[i] == key.c_str()) return i;
    m_keys.Add(key);
    return -1;
}
