#include "package/OutputFolder.h"

#include <io.h>

#include "framework/MakeSurePathExists.h"

bool PrepareOutputFolder(const char* path) {
    return _access(path, 2) == 0 || MakeSurePathExists(path, true);
}
