#pragma once
// Test helpers that make RecordCommandLine.exe the "browser" of the current Wine prefix:
// the open command of http addresses and of the HTML document class (.htm), each with a
// tag that tells which of the two ran. Nothing a test opens then reaches the host's
// browser, and the log shows exactly what was started. RecordCommandLine.exe must lie
// beside the running test program (both are built into bin/).
#include "framework/String.h"

// The log every launch appends one line to (in the prefix's temp folder).
String RecordedLaunchLog();
// The registered command up to the placeholder: "<recorder>" "<log>" <tag>, with tag
// "http" or "html".
String RecorderCommand(const char* tag);

// Registers both commands ("... http "%1"" and "... html "%1"") and no "new" verb.
void RegisterRecordingBrowser();
// Points .htm at a class without any command, so that the HTML fallback finds nothing.
void UnregisterHtmlClass();

void ClearRecordedLaunches();
// Everything recorded so far, one line ("...\r\n") per launch.
String RecordedLaunches();
// Waits (up to five seconds) for a first launch, then a little longer for any second
// one, and returns everything recorded.
String WaitForRecordedLaunch();
