/*
 * Prepares the output folder and creates, removes, replaces and seeks output files by their
 * wide-character paths.
 */
#include "package/OutputFolder.h"

#include <io.h>
#include <windows.h>

#include "framework/MakeSurePathExists.h"

bool PrepareOutputFolder(const String& path) {
    // Mode 2 asks for write access; a path that fails the test, a missing one included, is left to
    // MakeSurePathExists.
    return _waccess(path.c_str(), 2) == 0 || MakeSurePathExists(path, true);
}

FILE* OpenOutputFile(const String& path) { return _wfopen(path.c_str(), L"w+b"); }

void RemoveOutputFile(const String& path) { _wremove(path.c_str()); }

bool OutputMayBeReplaced(const String& path) {
    // A missing file is no obstacle. An existing one is opened for update, which fails if it is
    // read-only or locked but does not empty it as "w+b" would.
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    FILE* file = _wfopen(path.c_str(), L"r+b");
    if (file) fclose(file);
    return file != 0;
}

bool ReplaceOutputFile(const String& from, const String& path) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume would fail.
    return ::MoveFileExW(from.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
}

bool SeekOutputFile(FILE* file, uint64_t position) {
    return _fseeki64(file, (__int64)position, SEEK_SET) == 0;
}
