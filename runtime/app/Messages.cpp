/*
 * Shows messages and opens the log, with silent runs passing over each message as if Yes had been
 * pressed.
 */
#include "Messages.h"

#include "framework/MessageBox.h"

int Say(bool silent, const char* format, const String& text, UINT type) {
    return silent ? IDYES : ShowMessage(String::Format(format, text.c_str()), type);
}

// This text does not go through Format, so a percent sign needs no doubling.
int Say(bool silent, const String& text, UINT type) {
    return silent ? IDYES : ShowMessage(text, type);
}

bool OpenLog(InstallLog& log, const CommandLine& line) {
    // No log asked for counts as success.
    if (line.logPath.IsEmpty() || log.Open(line.logPath)) return true;
    Say(line.silent, "Could not create the log file %s.", line.logPath);
    return false;
}
