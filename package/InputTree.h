#pragma once
#include "framework/String.h"
#include "framework/StringList.h"

struct BuildResult;

// The lines of a project's file list, as the package's entries. A line is one of:
// - a file's path: that file at the top level, under its own name;
// - a folder's path ended by a separator ("C:\Work\Demo\"): the folder under its own name
//   with everything below it;
// - a folder's path, a separator and "*" ("C:\Work\Demo\*"): what the folder holds, at the
//   top level.
// No file name ends in a separator or in "*", so every line an older project holds keeps
// its meaning, and a line says what it is without a look at the disk.
enum InputLineKind { INPUT_FILE, INPUT_FOLDER, INPUT_FOLDER_CONTENTS };

InputLineKind KindOfInputLine(const String& line);
// The line that adds the folder under its own name: its path ended by `separator`.
String FolderInputLine(const String& folder, WideChar separator);

// Every entry the lines give, in order: each line's entries in turn, a folder's items
// sorted by name (UTF-16 units), a folder's files and folders below it before the next
// item. An empty folder is an entry of its own.
struct InputEntries {
    StringList paths;   // the file, or the empty folder, on disk
    StringList names;   // "Demo/platforms/qwindows.dll"; an empty folder's ends in "/"
    int fileCount;      // the entries that are files
};

// Walks the folders the lines name and holds every part of every entry name to the rule
// for file names, and all the names to one path each as Windows compares them (a file and
// a folder included): false, with what failed and its path in `result`, at the first
// problem.
bool ExpandInputLines(const StringList& lines, InputEntries& entries, BuildResult& result);
