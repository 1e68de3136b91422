/*
 * Runs an installation from the parsed command line to the exit code. It checks the line, opens
 * the log, then the package, and tests the Windows version before it proposes any choices. From
 * there a normal run leaves the work to the wizard, while a silent run checks for running
 * programs, prepares the destination and installs by itself. Both paths write into one report, and
 * an empty report means success.
 */
#include "Setup.h"

#include "framework/Application.h"
#include "framework/MessageBox.h"
#include "package/TargetOsMask.h"
#include "runtime/app/CheckWindow.h"
#include "runtime/app/InstallWizard.h"
#include "runtime/app/Messages.h"
#include "runtime/install/Destination.h"
#include "runtime/install/InstallLog.h"
#include "runtime/install/Installation.h"
#include "runtime/system/ProcessFinder.h"
#include "runtime/system/WinVer.h"
#include "runtime/reader/Package.h"

namespace {

// A format for Say, whose one %s takes the module's title.
const char kUsage[] =
    "Usage: %s [/S] [/TASKS=desktop,startmenu,startup] [/LOG=file] [/D=folder]\r\n\r\n"
    "/S\tinstall without any window or message\r\n"
    "/TASKS=\tthe shortcuts to make; none when empty\r\n"
    "/LOG=file\twrite every step into the file\r\n"
    "/D=folder\tthe destination: last, taken to the end of the line";

}  // namespace

ExitCode RunSetup(const CommandLine& line) {
    bool silent = line.silent;
    // This comes before the log is opened, so a bad line or /? creates no log file.
    if (!line.valid || line.usage) {
        Say(silent, kUsage, GetModuleTitle(), MB_OK | MB_ICONINFORMATION);
        return EXIT_BAD_COMMAND_LINE;
    }
    InstallLog log;
    if (!OpenLog(log, line)) return EXIT_BAD_COMMAND_LINE;

    Package package;
    // The tick count is taken right before the check, since the window's delay is measured from
    // it.
    CheckWindow checking(silent, ::GetTickCount());
    if (!package.Open(&checking)) {
        log.Line("Stopped: the package is damaged");
        Say(silent, "This installer is damaged: its package cannot be read. Please "
                          "obtain a new copy of the installer.");
        return EXIT_DAMAGED;
    }
    const String& name = package.GetProductName();
    String versionName;
    int versionCode = 0;
    GetWinVer(versionName, versionCode);
    if (!IsVersionAllowed(versionCode, package.GetTargetOsMask())) {
        String text = String::Format("%s cannot be installed on %s.", name.c_str(),
                                     versionName.c_str());
        log.Line("Stopped: ", text);
        Say(silent, text);
        return EXIT_REFUSED;
    }

    Choices choices;
    if (line.hasDestination) choices.destination = line.destination;
    else choices.destination = DefaultDestination(package);
    // Without /TASKS= only the desktop shortcut is proposed; an empty /TASKS= gives 0 and so none.
    unsigned tasks = line.hasTasks ? line.tasks : TASK_DESKTOP;
    choices.desktopShortcut = (tasks & TASK_DESKTOP) != 0;
    choices.startMenuShortcut = (tasks & TASK_START_MENU) != 0;
    choices.startupShortcut = (tasks & TASK_STARTUP) != 0;
    InstallReport report;
    // The report gets the address of the log, which is declared earlier and therefore destroyed
    // later.
    report.SetLog(&log);

    if (!silent) {
        InstallWizard wizard(package, choices, report);
        Application* app = Application::Get();
        app->m_mainWindow = &wizard;
        INT_PTR result = wizard.DoModal();
        // The wizard is a local object, so the application's pointer to it must be cleared before
        // this block ends.
        app->m_mainWindow = 0;
        // Any way out of the dialog other than Finish counts as cancelling.
        if (result != WizardDialog::FINISH_ID) {
            log.Line("Cancelled");
            return EXIT_CANCELLED;
        }
        // The installing page has filled the report by now, so nothing is installed here.
        return report.IsEmpty() ? EXIT_DONE : EXIT_FAILURES;
    }

    // Only a silent run gets here. It has nobody to ask to close the program, so it stops before
    // it touches the destination.
    if (IsProductRunning(package, g_processFinder)) {
        log.Line("Stopped: a program of ", name, " is running");
        return EXIT_PROGRAM_RUNNING;
    }
    // Every way the destination fails is the destination's code; the log says which.
    static const char* const problems[] = {
        "", ": not a full path", ": a file is in the way", ": not enough free space",
        ": could not be created"};
    // The problem found is the index into the texts above, so they must stay in the order of its
    // values. Preparing may already create folders.
    DestinationCheck check = PrepareDestination(choices.destination, package.GetInstalledSize());
    if (check.problem != DESTINATION_OK) {
        log.Line("Stopped: the destination ", choices.destination,
                 problems[check.problem]);
        return EXIT_NO_DESTINATION;
    }
    // Hands the folders just created on to Install along with the user's choices.
    choices.createdFolders = check.createdFolders;
    Install(package, choices, report);
    return report.IsEmpty() ? EXIT_DONE : EXIT_FAILURES;
}
