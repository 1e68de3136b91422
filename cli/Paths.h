#pragma once
#include "framework/String.h"

// Paths as the command meets them, in this system's own form.

// A path read from a project file: with backslashes as separators on POSIX, read as
// slashes; unchanged on Windows.
String LocalPathFromStore(const String& path);
// The separator this system writes between folders.
WideChar PathSeparator();
// Absolute: from the root (or, on Windows, with a drive or a server).
bool IsAbsolutePath(const String& path);
// The folder part of a path, without its last separator; "." when it has none.
String FolderOfPath(const String& path);
String JoinPath(const String& folder, const String& relative);
// The path made absolute against the current folder.
String AbsolutePath(const String& path);
