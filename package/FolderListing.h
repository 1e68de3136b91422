#pragma once
#include "framework/String.h"
#include "framework/StringList.h"

// The folders of the builder's inputs as the file system shows them: one form for Win32
// and one for POSIX, beside InputFile.

// True when the path names an existing folder.
bool IsFolder(const String& path);

// The names in the folder (without "." and ".."), files and folders apart, in the order
// the system gives them; false when the folder cannot be listed.
bool ListFolder(const String& path, StringList& files, StringList& folders);
