#pragma once
#include "framework/String.h"
#include "framework/StringList.h"

// Reading an INI file as the platform's profile functions do: sections and keys matched
// without regard to case, blanks around keys and values dropped, a value in matching
// quotes taken without them, values cut to size - 1 characters. The Win32 form calls those
// functions; the POSIX form reads the file itself, with CRLF or LF line ends, as a text
// file (TextDecoding.h): UTF-16 by its mark, else UTF-8 when valid, else Windows-1252.
String ReadProfileString(const String& path, const String& section, const String& key,
                         const String& defaultText, int size);
// The value as a signed decimal integer, `defaultValue` when it is missing.
int ReadProfileInt(const String& path, const String& section, const String& key,
                   int defaultValue);
// The section names in file order, the list cut at `size` bytes as a NUL-separated list.
void ReadProfileSectionNames(const String& path, int size, StringList& names);
