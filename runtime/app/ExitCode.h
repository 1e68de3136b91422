#pragma once

// The installer's and the uninstaller's exit codes, as the README lists them for scripts.
enum ExitCode {
    EXIT_DONE = 0,              // installed (removed)
    EXIT_CANCELLED = 1,         // cancelled by the user
    EXIT_REFUSED = 2,           // this Windows version is refused
    EXIT_DAMAGED = 3,           // the package (the uninstall record) is damaged
    EXIT_PROGRAM_RUNNING = 4,   // a program of the product is running
    EXIT_FAILURES = 5,          // done with failures; the log lists them
    EXIT_NO_DESTINATION = 6,    // the destination could not be created
    EXIT_BAD_COMMAND_LINE = 7,  // an option unknown, malformed or not allowed; also /?
};
