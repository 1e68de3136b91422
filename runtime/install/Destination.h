#pragma once
#include "framework/String.h"

// The rules for an installation folder, checked before anything is written into it.
enum DestinationProblem {
    DESTINATION_OK,
    DESTINATION_NOT_ABSOLUTE,  // neither "X:\..." nor "\\server\share..."
    DESTINATION_IS_FILE,       // a file stands where the folder would be
    DESTINATION_TOO_SMALL,     // its drive has less free space than the files need
};

struct DestinationCheck {
    DestinationProblem problem;
    unsigned long long neededBytes;
    unsigned long long freeBytes;   // on the folder's drive, when it could be asked
};

// Checks a folder path (with or without its trailing backslash) for files of
// `neededBytes` in all. The free space is asked of the deepest folder of the path that
// exists, so that a drive mounted in a folder counts as itself.
DestinationCheck CheckDestination(const String& folder, unsigned long long neededBytes);
