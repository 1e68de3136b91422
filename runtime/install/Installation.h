#pragma once
#include "runtime/install/Choices.h"
#include "runtime/install/InstallReport.h"

class Package;

// Installs the package as chosen: the license and information texts, every shipped file,
// the shortcuts and COM registrations of the files that were installed. Every step that
// fails is added to the report, and the run goes on with the next.
void RunInstallation(const Package& package, const Choices& choices, InstallReport& report);

// Installs as RunInstallation does, between a first log line and a last one, and then
// writes the uninstaller and its Add/Remove Programs entry (SetUpUninstall) with the
// record of what was written.
void Install(const Package& package, const Choices& choices, InstallReport& report);

// Starts the system's registration program for a shipped COM server (a library exporting
// DllRegisterServer), without waiting for it. A file that is no COM server is no failure.
enum ServerRegistration { NOT_A_SERVER, REGISTRATION_STARTED, REGISTRATION_NOT_STARTED };
ServerRegistration RegisterComServer(const String& path);

// The registration program of the server's own kind and its command line with `options`
// ("/s" registers, "/u /s" unregisters); false for a file that is no server, or one no
// registration program here can load.
bool ServerCommand(const String& path, const char* options, String& program,
                   String& command);

// True when one of the product's programs (a shipped ".exe") is running.
class ProcessFinder;
bool IsProductRunning(const Package& package, ProcessFinder& finder);
