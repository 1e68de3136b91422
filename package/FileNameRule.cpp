/*
 * Decides whether text may become a Windows file name or relative path, and turns archive names
 * into such paths. An archive name first goes through WindowsPathFromEntryName, which only swaps
 * separators; CheckEntryPath then cuts the result at each backslash and holds every part to
 * CheckFileName. The first broken rule found is the answer, so the order of the tests decides
 * which problem is reported. FileNameSet separately finds names that differ only in case.
 */
#include "FileNameRule.h"

#include "framework/FileNameCase.h"

namespace {

enum { MAX_NAME_UNITS = 259 };

bool IsSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

bool IsForbidden(unsigned unit) {
    return unit < 32 || unit == '<' || unit == '>' || unit == '"' || unit == '|' || unit == '?'
        || unit == '*';
}

WideChar AsciiUpper(WideChar c) { return c >= 'a' && c <= 'z' ? (WideChar)(c - 'a' + 'A') : c; }

// The devices Windows opens for a name, whatever follows the first dot.
bool IsDeviceName(const String& name) {
    // The base name: up to the first dot, without the blanks before it (they are dropped).
    int length = 0;
    while (length < name.Length() && name[length] != '.') ++length;
    while (length > 0 && name[length - 1] == ' ') --length;
    // Every device name has three or four units, so longer bases need no copy. "com1 .txt" is cut
    // to "com1" and refused below, while "COM" alone passes.
    if (length < 3 || length > 4) return false;
    String base;
    for (int i = 0; i < length; ++i) base += AsciiUpper(name[i]);
    static const char* const threeLetters[] = {"CON", "PRN", "AUX", "NUL"};
    if (length == 3) {
        for (unsigned i = 0; i < sizeof threeLetters / sizeof threeLetters[0]; ++i)
            if (base == threeLetters[i]) return true;
        return false;
    }
    return (base.Left(3) == "COM" || base.Left(3) == "LPT") && base[3] >= '1' && base[3] <= '9';
}

}  // namespace

FileNameProblem CheckFileName(const String& name) {
    if (name.IsEmpty()) return FILE_NAME_EMPTY;
    if (name.Length() > MAX_NAME_UNITS) return FILE_NAME_TOO_LONG;
    bool onlyDots = true;
    for (int i = 0; i < name.Length(); ++i) {
        unsigned c = (unsigned)name[i] & 0xFFFF;
        if (c == '\\' || c == '/' || c == ':') return FILE_NAME_FOLDER_PART;
        if (IsForbidden(c)) return FILE_NAME_BAD_CHARACTER;
        if (IsSurrogate(c)) {
            // Only a lead unit followed by its trail unit is a character.
            unsigned next = i + 1 < name.Length() ? (unsigned)name[i + 1] & 0xFFFF : 0;
            // A lone trail unit fails the first test; a lead unit at the end of the name fails the
            // second, as next is then 0. The trail unit of a good pair is skipped, or the next
            // round would refuse it as a lone one.
            if (c > 0xDBFF || next < 0xDC00 || next > 0xDFFF) return FILE_NAME_BAD_CHARACTER;
            ++i;
        }
        if (c != '.') onlyDots = false;
    }
    // Comes before the test of the last character, which would otherwise report "." and ".." as a
    // trailing dot.
    if (onlyDots) return FILE_NAME_ONLY_DOTS;
    WideChar last = name[name.Length() - 1];
    if (last == '.' || last == ' ') return FILE_NAME_TRAILING_DOT_OR_BLANK;
    if (IsDeviceName(name)) return FILE_NAME_DEVICE;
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

bool WindowsPathFromEntryName(const String& name, String& path, bool& folder) {
    int length = name.Length();
    folder = length > 0 && name[length - 1] == '/';
    // Drops just one slash: "Demo/empty/" becomes "Demo\empty", but "Demo//" keeps an empty last
    // part, which CheckEntryPath refuses.
    if (folder) --length;
    if (length == 0) {
        path.Empty();
        return true;
    }
    WideChar* units = path.GetBuffer(length);
    if (!units) return false;
    for (int i = 0; i < length; ++i) {
        if (name[i] == '\\') return false;
        units[i] = name[i] == '/' ? (WideChar)'\\' : name[i];
    }
    path.ReleaseBuffer(length);
    return true;
}

FileNameProblem CheckEntryPath(const String& path) {
    if (path.Length() > MAX_NAME_UNITS) return FILE_NAME_TOO_LONG;
    int start = 0;
    // Runs one past the end so that the last part is checked too: in "Demo\a.dll" the parts end at
    // 4 and 10. An empty path counts as one empty part and is refused.
    for (int i = 0; i <= path.Length(); ++i) {
        if (i < path.Length() && path[i] != '\\') continue;
        FileNameProblem problem = CheckFileName(path.Mid(start).Left(i - start));
        if (problem != FILE_NAME_OK) return problem;
        start = i + 1;
    }
    return FILE_NAME_OK;
}

String EntryNameFromPath(const String& path) {
    // A path that ends in a separator gives an empty name, which CheckFileName reports as
    // FILE_NAME_EMPTY.
    int start = 0;
    for (int i = 0; i < path.Length(); ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') start = i + 1;
    return path.Mid(start);
}

int FileNameSet::Add(const String& name) {
    String key;
    WideChar* units = key.GetBuffer(name.Length());
    if (units) {
        for (int i = 0; i < name.Length(); ++i) units[i] = FileNameUpperCase(name[i]);
        key.ReleaseBuffer(name.Length());
    }
    // A duplicate is not stored, so positions count distinct names only.
    for (int i = 0; i < m_keys.Count(); ++i)
        if (m_keys[i] == key) return i;
    m_keys.Add(key);
    return -1;
}
