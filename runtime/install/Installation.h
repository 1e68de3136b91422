#pragma once
#include "runtime/install/Choices.h"
#include "runtime/install/InstallReport.h"

class Package;

// Installs the package as chosen: the license and information texts, every shipped file,
// the shortcuts and COM registrations of the files that were installed. Every step that
// fails is added to the report, and the run goes on with the next.
void RunInstallation(const Package& package, const Choices& choices, InstallReport& report);

// Starts the system's registration program for a shipped COM server (a library exporting
// DllRegisterServer), without waiting for it. False only when the program could not be
// started; a file that is no COM server is no failure.
bool RegisterComServer(const String& path);

// True when one of the product's programs (a shipped ".exe") is running.
class ProcessFinder;
bool IsProductRunning(const Package& package, ProcessFinder& finder);
