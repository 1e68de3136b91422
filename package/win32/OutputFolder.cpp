#include "package/OutputFolder.h"

#include <io.h>

#include "framework/MakeSurePathExists.h"

bool PrepareOutputFolder(const String& path) {
    return _waccess(path.c_str(), 2) == 0 || MakeSurePathExists(path, true);
}

FILE* OpenOutputFile(const String& path) { return _wfopen(path.c_str(), L"wb"); }

void RemoveOutputFile(const String& path) { _wremove(path.c_str()); }
