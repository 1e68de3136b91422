#include "package/OutputFolder.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/String.h"

// The folders of `path` as the Windows form creates them, with "/" as the separator: each
// prefix that ends before a separator at index 1 or later, outermost first, failures
// ignored; then whether the folder before the last separator exists.
static bool MakeSureFolderExists(const char* path) {
    const char* last = strrchr(path, '/');
    for (const char* p = path + 1; last && p <= last; ++p)
        if (*p == '/') ::mkdir(String(path, (int)(p - path)).c_str(), 0777);
    if (!last || last == path) return last == path;
    struct stat status;
    return ::stat(String(path, (int)(last - path)).c_str(), &status) == 0;
}

bool PrepareOutputFolder(const char* path) {
    return ::access(path, W_OK) == 0 || MakeSureFolderExists(path);
}
