#include "package/OutputFolder.h"

#include <io.h>

#include "package/MakeSurePathExists.h"

bool PrepareOutputFolder(const char* path) {
    return _access(path, 2) == 0 || MakeSurePathExists(path, true);
}
