#include "package/OutputFolder.h"

#include <stdio.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/String.h"

// The folders of `path` as the Windows form creates them, with "/" as the separator: each
// prefix that ends before a separator at index 1 or later, outermost first, failures
// ignored; then whether the folder before the last separator exists.
static std::string Prefix(const char* path, const char* end) { return std::string(path, end); }

static bool MakeSureFolderExists(const char* path) {
    const char* last = strrchr(path, '/');
    for (const char* p = path + 1; last && p <= last; ++p)
        if (*p == '/') ::mkdir(Prefix(path, p).c_str(), 0777);
    if (!last || last == path) return last == path;
    struct stat status;
    return ::stat(Prefix(path, last).c_str(), &status) == 0;
}

bool PrepareOutputFolder(const String& path) {
    Utf8Text bytes(path);
    return bytes.IsValid() && (::access(bytes.c_str(), W_OK) == 0 || MakeSureFolderExists(bytes.c_str()));
}

FILE* OpenOutputFile(const String& path) {
    Utf8Text bytes(path);
    return bytes.IsValid() ? fopen(bytes.c_str(), "w+b") : 0;
}

void RemoveOutputFile(const String& path) { remove(Utf8Text(path).c_str()); }

bool OutputMayBeReplaced(const String& path) {
    Utf8Text bytes(path);
    if (!bytes.IsValid()) return false;
    struct stat status;
    if (::stat(bytes.c_str(), &status) != 0) return true;
    FILE* file = S_ISDIR(status.st_mode) ? 0 : fopen(bytes.c_str(), "r+b");
    if (file) fclose(file);
    return file != 0;
}

bool ReplaceOutputFile(const String& from, const String& path) {
    return ::rename(Utf8Text(from).c_str(), Utf8Text(path).c_str()) == 0;
}

bool SeekOutputFile(FILE* file, uint64_t position) {
    return fseeko(file, (off_t)position, SEEK_SET) == 0;
}
