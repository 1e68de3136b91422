#pragma once
#include <windows.h>

#include "framework/String.h"

// The file version words of a version-information block as GetFileVersionInfoA gives it:
// the fixed file information follows the root's 6-byte header and its NUL-terminated
// UTF-16 key, at the next multiple of 4. False when the block is too short.
bool ReadFileVersion(const unsigned char* block, unsigned size, DWORD& versionMs,
                     DWORD& versionLs);

// "Version 1.2.3 (build 4)", each part an unsigned 16-bit number.
String FormatFileVersion(DWORD versionMs, DWORD versionLs);

// The version line of the named file, found as a library of that bare name would be;
// empty when the file or its version information is missing.
String FileVersionLine(const String& fileName);
