#pragma once

// Creates every missing folder of `path`, outermost first, and says whether the wanted
// folder exists afterwards: the text before the last backslash when isFilePath is true,
// the whole path otherwise. Only the backslash separates components; the search steps
// over double-byte characters of the ANSI code page. Shows no message.
bool MakeSurePathExists(const char* path, bool isFilePath);
