#pragma once
#include "runtime/install/Choices.h"
#include "runtime/install/InstallReport.h"
#include "runtime/reader/ArchiveReader.h"

class Package;

// Told how an installation goes, on the thread that runs it, and asked whether it may go
// on. Written (ExtractObserver) counts the bytes of the file last started.
class InstallProgress : public ExtractObserver {
public:
    // The next file to write, by its name in the destination, and its size.
    virtual void FileStarted(const String& name, unsigned long long size) = 0;
    // Every file is written: true goes on with the short last steps, which are not undone
    // (shortcuts, registrations, the uninstaller); false undoes the files.
    virtual bool MayFinish() = 0;

protected:
    ~InstallProgress() {}
};

// Installs the package as chosen: first the files (the license and information texts and
// every shipped file), which a stop undoes (see Rollback.h), then the shortcuts and COM
// registrations of the files that were installed. Every step that fails is added to the
// report, and the run goes on with the next. False when the progress stopped the run and
// the files were rolled back.
bool RunInstallation(const Package& package, const Choices& choices, InstallReport& report,
                     InstallProgress* progress = 0);

// Installs as RunInstallation does, between a first log line and a last one, and then
// writes the uninstaller and its Add/Remove Programs entry (SetUpUninstall) with the
// record of what was written. False when it was stopped and rolled back.
bool Install(const Package& package, const Choices& choices, InstallReport& report,
             InstallProgress* progress = 0);

// Starts the system's registration program for a shipped COM server (a library exporting
// DllRegisterServer), without waiting for it. A file that is no COM server is no failure.
enum ServerRegistration { NOT_A_SERVER, REGISTRATION_STARTED, REGISTRATION_NOT_STARTED };
ServerRegistration RegisterComServer(const String& path);

// The registration program of the server's own kind and its command line with `options`
// ("/s" registers, "/u /s" unregisters); false for a file that is no server, or one no
// registration program here can load.
bool ServerCommand(const String& path, const char* options, String& program,
                   String& command);

// True when the file's name or path ends in the extension (L".exe"), its case ignored as
// Windows ignores it.
bool HasExtension(const String& name, const WideChar* extension);

// True when one of the product's programs (a shipped ".exe") is running.
class ProcessFinder;
bool IsProductRunning(const Package& package, ProcessFinder& finder);
