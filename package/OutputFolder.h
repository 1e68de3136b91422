#pragma once
#include <stdint.h>
#include <stdio.h>

#include "framework/String.h"

// The output file's system part: one form for Win32 and one for POSIX.

// Makes sure the installer can be written at `path`: true when it names an existing entry
// that may be written, or when the folder it lies in exists or could be made (every
// missing folder is created, outermost first). Only the system's own separator counts.
bool PrepareOutputFolder(const String& path);

// fopen (for writing and reading back, the file emptied) and remove for a path of any
// characters.
FILE* OpenOutputFile(const String& path);
void RemoveOutputFile(const String& path);

// True unless `path` names an existing entry that cannot be opened for writing (a
// read-only file, a folder, a file in use); nothing is changed.
bool OutputMayBeReplaced(const String& path);
// Puts the finished file `from` in place of `path`, replacing a file of that name.
bool ReplaceOutputFile(const String& from, const String& path);

// Moves an open file to a position of 64 bits; a stdio file of the system's own kind.
bool SeekOutputFile(FILE* file, uint64_t position);
