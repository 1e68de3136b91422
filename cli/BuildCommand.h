#pragma once
#include "framework/String.h"

// Where the command's lines go: the standard streams, or a test's record.
class Console {
public:
    virtual void Out(const String& line) = 0;
    virtual void Err(const String& line) = 0;
    // Replaces the one line that shows how the work goes, or clears it when `line` is
    // empty. Only a terminal shows it: elsewhere, as here, it is dropped.
    virtual void Progress(const String& line);
protected:
    ~Console() {}
};

enum ExitCode { EXIT_WRITTEN = 0, EXIT_BUILD_FAILED = 1, EXIT_BAD_USAGE = 2 };

// Runs `tarnwick` with the arguments after the program name. `sourceDateEpoch` is the
// environment's SOURCE_DATE_EPOCH, or 0 when it is not set.
int RunCommand(int argc, const char* const* argv, const char* sourceDateEpoch, Console& console);
