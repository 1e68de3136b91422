#pragma once
#include "framework/String.h"

class Package;

// The rules for an installation folder, checked before anything is written into it.
enum DestinationProblem {
    DESTINATION_OK,
    DESTINATION_NOT_ABSOLUTE,  // neither "X:\..." nor "\\server\share..."
    DESTINATION_IS_FILE,       // a file stands where the folder would be
    DESTINATION_TOO_SMALL,     // its drive has less free space than the files need
    DESTINATION_NOT_CREATED,   // a folder of the path could not be created
};

struct DestinationCheck {
    DestinationProblem problem;
    unsigned long long neededBytes;
    unsigned long long freeBytes;   // on the folder's drive, when it could be asked
    unsigned createdFolders;        // folders of the path that PrepareDestination made
};

// Checks a folder path (with or without its trailing backslash) for files of
// `neededBytes` in all. The free space is asked of the deepest folder of the path that
// exists, so that a drive mounted in a folder counts as itself.
DestinationCheck CheckDestination(const String& folder, unsigned long long neededBytes);

// Makes `path` the destination as both drivers take it: a trailing backslash added (to a
// path that is not empty), checked as above, and every missing folder created (and
// counted).
DestinationCheck PrepareDestination(String& path, unsigned long long neededBytes);

// The folder proposed for the package: the system's Program Files folder of the main
// program's kind, then the product's name.
String DefaultDestination(const Package& package);
