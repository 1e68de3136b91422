#pragma once
#include "framework/String.h"
#include "framework/StringList.h"

// The one rule for a name that the package makes into a file or a folder of the target
// system: a shipped file's entry name, and the product name where it becomes a folder of
// the Start menu. The builder holds its inputs to it and the installer holds the package
// to it. Names are ANSI text of the code page below, read by characters: the trail byte
// of a double-byte character is never taken for a separator or a dot.

// What the rule needs of that code page, kept behind two functions so that the rule itself
// is plain C++.
struct NameCodePage {
    bool (*isLeadByte)(unsigned char byte);
    // The name as the file system compares names (case folded): equal keys, one file.
    String (*comparisonKey)(const char* name);
};

// The running system's ANSI code page, compared as Windows compares file names.
const NameCodePage& SystemCodePage();

enum FileNameProblem {
    FILE_NAME_OK,
    FILE_NAME_EMPTY,
    FILE_NAME_TOO_LONG,          // 260 bytes or more
    FILE_NAME_FOLDER_PART,       // a "\", "/" or ":": folder, drive or stream
    FILE_NAME_BAD_CHARACTER,     // one of < > " | ? *, a control character, a broken one
    FILE_NAME_ONLY_DOTS,
    FILE_NAME_TRAILING_DOT_OR_BLANK,
    FILE_NAME_DEVICE,            // CON, PRN, AUX, NUL, COM1-9, LPT1-9 before the first dot
};

FileNameProblem CheckFileName(const char* name, const NameCodePage& codePage);

// Why a name breaks the rule, in the user's words ("a device name", ...).
const char* DescribeFileNameProblem(FileNameProblem problem);

// The text after the last "\", "/" or ":" of a path, by characters: the entry name the
// builder gives an input file.
const char* EntryNameFromPath(const char* path, const NameCodePage& codePage);

// Names that must all name different files in one folder.
class FileNameSet {
public:
    explicit FileNameSet(const NameCodePage& codePage) : m_codePage(codePage) {}

    // Adds the name; returns the position (from 0) of an earlier one that names the same
    // file, or -1.
    int Add(const char* name);

private:
    FileNameSet(const FileNameSet&);
    FileNameSet& operator=(const FileNameSet&);

    const NameCodePage& m_codePage;
    StringList m_keys;
};
