/*
 * Takes an installed product off the computer in one pass, each early return giving its own exit
 * code. Nothing is removed until the command line, the log, the user's answer and the
 * running-program check have all passed. From then on failures no longer stop the run: they gather
 * in one report, which decides the log's last line, the final message and the exit code.
 */
#include "Uninstall.h"

#include "runtime/app/Messages.h"
#include "runtime/install/InstallLog.h"
#include "runtime/install/UninstallSetup.h"
#include "runtime/system/ProcessFinder.h"
#include "runtime/uninstall/Removal.h"
#include "runtime/uninstall/SelfRemoval.h"

namespace {

const char kUsage[] =
    "Usage: Uninstall [/S] [/LOG=file]\r\n\r\n"
    "/S\tremove without any window or message\r\n"
    "/LOG=file\twrite every step into the file";

}  // namespace

ExitCode RunUninstall(const UninstallRecord& record, const CommandLine& line) {
    String folder = record.Find(RECORD_DESTINATION);
    String uninstaller = folder + "\\" UNINSTALLER_NAME;
    // Comes before the command line is judged: when it returns true, this run ends without usage
    // text, log or question.
    if (RunSelfRemoval(uninstaller, folder)) return EXIT_DONE;

    bool silent = line.silent;
    if (!line.valid || line.usage || line.hasDestination || line.hasTasks) {
        Say(silent, kUsage, MB_OK | MB_ICONINFORMATION);
        return EXIT_BAD_COMMAND_LINE;
    }
    String name = record.Find(RECORD_PRODUCT);
    InstallLog log;
    if (!OpenLog(log, line)) return EXIT_BAD_COMMAND_LINE;
    log.Line("Removing ", name, " from ", folder);

    if (Say(silent, "Do you want to remove %s and all of its components from your computer?",
            name, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        log.Line("Cancelled");
        return EXIT_CANCELLED;
    }
    // Nothing has been removed yet, so stopping here leaves the installation as it was.
    if (IsRecordedProgramRunning(record, g_processFinder)) {
        log.Line("Stopped: a program of ", name, " is running");
        Say(silent, "You must first close all of %s's programs before continuing with the "
                    "installation.", name);
        return EXIT_PROGRAM_RUNNING;
    }

    InstallReport report;
    RemoveInstallation(record, report, log);
    // Asked after the removal, when only the uninstaller should be left: a remaining notes.txt
    // makes this true.
    bool keptFolder = !HoldsOnly(folder, UNINSTALLER_NAME);
    // A failed start goes into the report too, so it must precede the report's use below.
    if (!StartSelfRemoval(uninstaller, folder))
        report.Add(uninstaller, "will be removed when Windows starts next");
    if (keptFolder) log.Line("Kept, it holds other files: ", folder);
    log.Line(report.IsEmpty() ? "Removed" : "Removed with failures");

    // The failures' lines are empty when there were none.
    String text = String::Format(report.IsEmpty()
                                     ? "%s was successfully removed from your computer."
                                     : "%s could not be removed completely. These remain:\r\n\r\n",
                                 name.c_str());
    text += report.GetText();
    if (keptFolder)
        text += String::Format("\r\n\r\nThe folder %s was kept: it holds files that were not "
                               "installed with %s.", folder.c_str(), name.c_str());
    Say(silent, text, MB_OK | MB_ICONINFORMATION);
    // A kept folder alone still gives EXIT_DONE.
    return report.IsEmpty() ? EXIT_DONE : EXIT_FAILURES;
}
