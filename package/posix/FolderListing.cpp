/*
 * Sorts a folder's direct entries into files and folders by the status of each, without
 * descending. An entry that fails makes the result false but does not end the scan, so the lists
 * may be partly filled on failure.
 */
#include "package/FolderListing.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

bool IsFolder(const String& path) {
    Utf8Text bytes(path);
    struct stat status;
    return bytes.IsValid() && ::stat(bytes.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A link is followed, as Windows programs under Wine see it; a name that is not UTF-8
// cannot become an entry name and fails the listing.
bool ListFolder(const String& path, StringList& files, StringList& folders) {
    files.Clear();
    folders.Clear();
    Utf8Text bytes(path);
    DIR* folder = bytes.IsValid() ? ::opendir(bytes.c_str()) : 0;
    if (!folder) return false;
    bool whole = true;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end.
        // Clearing it before each call keeps an older error from being taken for a failed read.
        errno = 0;
        struct dirent* item = ::readdir(folder);
        if (!item) {
            whole = whole && errno == 0;
            break;
        }
        const char* name = item->d_name;
        if (!strcmp(name, ".") || !strcmp(name, "..")) continue;
        String text;
        if (!String::FromUtf8(name, (int)strlen(name), text)) {
            whole = false;
            continue;
        }
        String full = path + "/" + text;
        Utf8Text fullBytes(full);
        struct stat status;
        // A link whose target is gone fails here.
        if (::stat(fullBytes.c_str(), &status) != 0) {
            whole = false;
            continue;
        }
        if (S_ISDIR(status.st_mode)) folders.Add(text);
        else files.Add(text);
    }
    ::closedir(folder);
    return whole;
}
