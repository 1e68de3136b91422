#pragma once
#include "framework/String.h"
#include "framework/StringList.h"

// The one rule for a name that the package makes into a file or a folder of the target
// system: a shipped file's entry name, and the product name where it becomes a folder of
// the Start menu. The builder holds its inputs to it and the installer holds the package
// to it, both on the name as text (decoded from the package's UTF-8 or ANSI bytes), so no
// byte of one character is ever taken for a separator or a dot.

enum FileNameProblem {
    FILE_NAME_OK,
    FILE_NAME_EMPTY,
    FILE_NAME_TOO_LONG,          // 260 UTF-16 units or more
    FILE_NAME_FOLDER_PART,       // a "\", "/" or ":": folder, drive or stream
    FILE_NAME_BAD_CHARACTER,     // one of < > " | ? *, a control character, a broken one
    FILE_NAME_ONLY_DOTS,
    FILE_NAME_TRAILING_DOT_OR_BLANK,
    FILE_NAME_DEVICE,            // CON, PRN, AUX, NUL, COM1-9, LPT1-9 before the first dot
};

FileNameProblem CheckFileName(const String& name);

// Why a name breaks the rule, in the user's words ("a device name", ...).
const char* DescribeFileNameProblem(FileNameProblem problem);

// An entry's name in the package ("Demo/platforms/qwindows.dll", an empty folder's
// "Demo/empty/") as the relative Windows path the installer writes
// ("Demo\platforms\qwindows.dll"), with `folder` set for a name ending in "/". False
// for a name that holds a "\": a separator to Windows inside what the archive calls one
// name.
bool WindowsPathFromEntryName(const String& name, String& path, bool& folder);

// A relative Windows path of a package: every part between the "\" by the rule for file
// names (so no empty part, no "." or "..", no drive or stream), the whole shorter than 260.
FileNameProblem CheckEntryPath(const String& path);

// The text after the last "\", "/" or ":" of a path: the entry name the builder gives an
// input file, as the file system gives it (not normalised: Windows keeps a composed and a
// decomposed "é" apart, so the package does too).
String EntryNameFromPath(const String& path);

// Names that must all name different files in one folder, compared as Windows compares
// file names: each UTF-16 unit upper-cased, in every script (FileNameCase.h).
class FileNameSet {
public:
    FileNameSet() {}

    // Adds the name; returns the position (from 0) of an earlier one that names the same
    // file, or -1.
    int Add(const String& name);

private:
    FileNameSet(const FileNameSet&);
    FileNameSet& operator=(const FileNameSet&);

    StringList m_keys;
};
