#pragma once
#include <stdio.h>

#include "framework/String.h"

// The output file's system part: one form for Win32 and one for POSIX.

// Makes sure the installer can be written at `path`: true when it names an existing entry
// that may be written, or when the folder it lies in exists or could be made (every
// missing folder is created, outermost first). Only the system's own separator counts.
bool PrepareOutputFolder(const String& path);

// fopen and remove for a path of any characters.
FILE* OpenOutputFile(const String& path);
void RemoveOutputFile(const String& path);
