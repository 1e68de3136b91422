#pragma once
#include "framework/String.h"

// Creates every missing folder of `path`, outermost first, and says whether the wanted
// folder exists afterwards: the text before the last backslash when isFilePath is true,
// the whole path otherwise. Only the backslash separates components (in UTF-16 no part
// of another character can look like one). Shows no message.
bool MakeSurePathExists(const String& path, bool isFilePath);
