#pragma once
#include "framework/String.h"

// The shortcut tasks as /TASKS= names them.
enum {
    TASK_DESKTOP = 1,
    TASK_START_MENU = 2,
    TASK_STARTUP = 4,
};

// What the command line asks of the installer (and of its uninstaller, which takes /S,
// /LOG= and /? only).
struct CommandLine {
    CommandLine() : valid(true), silent(false), usage(false), hasDestination(false),
                    hasTasks(false), tasks(0) {}

    bool valid;            // false: an option that is unknown, malformed or empty
    bool silent;           // /S, wherever it stands, also on an invalid line
    bool usage;            // /?
    bool hasDestination;   // /D=
    String destination;    // to the end of the line, blanks included, trailing ones cut
    bool hasTasks;         // /TASKS=
    unsigned tasks;        // TASK_ bits
    String logPath;        // /LOG=; empty when not given
};

// Parses the arguments, the command line without the program's name. Options are
// case-insensitive; /D= must come last and takes the rest of the line unquoted, as
// deployment scripts written for other installers pass it.
CommandLine ParseArguments(const WideChar* arguments);

// The arguments of a whole command line as the system gives it: the program's name,
// quoted or not, and the blanks after it skipped.
const WideChar* SkipProgramName(const WideChar* commandLine);
