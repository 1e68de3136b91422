/*
 * Runs one build from the command line and returns its exit code. The arguments are parsed first,
 * then a project is made either from a section of the store or from defaults, the options are laid
 * over it, and the checked result goes to the PackageBuilder. Errors before the build go through
 * Usage and give EXIT_BAD_USAGE; a failed build gives EXIT_BUILD_FAILED. Progress comes back
 * through BuildLines, which turns the builder's calls into lines on the Console.
 */
#include "BuildCommand.h"

#include <stdio.h>
#include <stdlib.h>

#include "BuilderVersion.h"
#include "builder/BuildMessages.h"
#include "builder/ProjectStore.h"
#include "package/FolderListing.h"
#include "package/InputFile.h"
#include "package/InputTree.h"
#include "package/PackageBuilder.h"
#include "package/Project.h"
#include "package/TargetOsMask.h"
#include "CommandLine.h"
#include "Paths.h"

namespace {

// Without SOURCE_DATE_EPOCH the times that are not the inputs' own are fixed at the first
// moment a ZIP entry's DOS date can hold: 1980-01-01 00:00:00 UTC.
const uint32_t kFixedTime = 315532800;

int Usage(Console& console, const String& message) {
    console.Err("tarnwick: " + message);
    return EXIT_BAD_USAGE;
}

// The default without a store: one bit for every box in kTargetOsBoxes, so a box added there is
// included.
int AllBoxes() {
    int mask = 0;
    for (int i = 0; i < kTargetOsBoxCount; ++i) mask |= (int)kTargetOsBoxes[i].bit;
    return mask;
}

// A path from the project file, in this system's form and relative to the file's folder.
String FromStore(const String& folder, const String& path) {
    // Empty means that no path is set; joining it to the folder would make it look like one.
    if (path.IsEmpty()) return path;
    String local = LocalPathFromStore(path);
    return IsAbsolutePath(local) ? local : JoinPath(folder, local);
}

bool IsReadable(const String& path) {
    InputFile file;
    InputFileInfo info;
    return file.Open(path, info);
}

bool ReadStoredProject(const CommandOptions& options, Project& project, String& error) {
    // The path is made absolute because the Windows profile functions look for a bare file name in
    // the Windows folder, not in the current one.
    String storePath = AbsolutePath(options.storePath);
    if (!IsReadable(storePath)) {
        error = "cannot read the project file " + options.storePath;
        return false;
    }
    ProjectStore store(storePath);
    // ReadProject gives plain defaults for a missing section, so a mistyped name has to be caught
    // here.
    if (!store.HasProject(options.projectName)) {
        error = "no project " + options.projectName + " in " + options.storePath;
        return false;
    }
    store.ReadProject(options.projectName, project);
    // Stored paths are resolved before the options are applied, so that only they, and not paths
    // from the command line, are taken relative to the store's folder.
    String folder = FolderOfPath(storePath);
    for (int i = 0; i < project.files.Count(); ++i)
        project.files[i] = FromStore(folder, project.files[i]);
    project.licensePath = FromStore(folder, project.licensePath);
    project.infoPath = FromStore(folder, project.infoPath);
    project.outputPath = FromStore(folder, project.outputPath);
    return true;
}

// The given flags decide, not the values, so an empty --license= clears a stored license path.
// --add replaces the stored list as a whole.
void ApplyOptions(const CommandOptions& options, Project& project) {
    if (options.name.given) project.name = options.name.value;
    if (options.filesGiven) {
        project.files.Clear();
        // A folder given as it is goes in under its own name, as the builder's Add Folder
        // adds it; "DIR/*" already says it wants what DIR holds.
        for (int i = 0; i < options.files.Count(); ++i) {
            const String& path = options.files[i];
            bool folder = KindOfInputLine(path) == INPUT_FILE && IsFolder(path);
            project.files.Add(folder ? FolderInputLine(path, PathSeparator()) : path);
        }
    }
    if (options.license.given) project.licensePath = options.license.value;
    if (options.info.given) project.infoPath = options.info.value;
    if (options.webCaption.given) project.webCaption = options.webCaption.value;
    if (options.webUrl.given) project.webUrl = options.webUrl.value;
    if (options.windowsGiven) project.targetOsMask = options.windows;
    if (options.output.given) project.outputPath = options.output.value;
    if (options.compressionGiven) project.compression = options.compression;
}

// SOURCE_DATE_EPOCH as the reproducible-builds convention gives it: decimal seconds.
bool ParseEpoch(const char* text, uint32_t& epoch) {
    if (!text[0]) return false;
    unsigned long long value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (unsigned)(*p - '0');
        // Testing after each digit keeps the sum far below the 64-bit limit: 4294967295 passes,
        // 4294967296 is refused.
        if (value > 0xFFFFFFFFull) return false;
    }
    epoch = (uint32_t)value;
    return true;
}

// A line for every input as it joins the package, and the progress line, redrawn when the
// files done or the percentage change.
class BuildLines : public BuildProgress {
public:
    explicit BuildLines(Console& console)
        : m_console(console), m_totalFiles(0), m_totalBytes(0), m_shown(false), m_files(0),
          m_percent(0) {}
    void BuildStarted(unsigned files, uint64_t bytes) {
        m_totalFiles = files;
        m_totalBytes = bytes;
        Show(0, 0);
    }
    void BytesDone(unsigned files, uint64_t bytes) {
        // Multiplying before dividing keeps the fraction: 512 of 2048 bytes is 51200 / 2048 = 25.
        // A total of 0 shows 0 rather than dividing by zero.
        unsigned percent = m_totalBytes ? (unsigned)(bytes * 100 / m_totalBytes) : 0;
        if (!m_shown || files != m_files || percent != m_percent) Show(files, bytes);
        m_percent = percent;
    }
    void FileAdded(const String& path, const String& entryName, uint64_t size) {
        m_console.Out(String::Format("added %s as %s (%I64u bytes)", path.c_str(),
                                     entryName.c_str(), (unsigned long long)size));
        m_shown = false;   // the line above took its place
    }
    bool StopRequested() { return false; }
    void Finished() { m_console.Progress(String()); }

private:
    void Show(unsigned files, uint64_t bytes) {
        m_console.Progress(BuildProgressText(files, m_totalFiles, bytes, m_totalBytes));
        m_shown = true;
        m_files = files;
    }

    Console& m_console;
    unsigned m_totalFiles;
    uint64_t m_totalBytes;
    bool m_shown;
    unsigned m_files;
    unsigned m_percent;
};

}  // namespace

void Console::Progress(const String&) {}

int RunCommand(int argc, const char* const* argv, const char* sourceDateEpoch, Console& console) {
    CommandOptions options;
    String error;
    if (!ParseCommandLine(argc, argv, options, error)) return Usage(console, error);
    if (options.help) {
        console.Out(UsageText());
        return EXIT_WRITTEN;
    }
    if (options.version) {
        console.Out("tarnwick " TARNWICK_VERSION_TEXT);
        return EXIT_WRITTEN;
    }

    uint32_t epoch = kFixedTime;
    // An empty variable counts as not set. fromEpoch goes on to the builder with the time, so it
    // can tell a time the user set from the fixed one.
    bool fromEpoch = sourceDateEpoch && sourceDateEpoch[0];
    if (fromEpoch && !ParseEpoch(sourceDateEpoch, epoch))
        return Usage(console, String("SOURCE_DATE_EPOCH is not a number of seconds since 1970: ")
                              + sourceDateEpoch);

    Project project;
    // From a store the section name is also the product name, so --name is needed only in the
    // other branch.
    if (!options.storePath.IsEmpty()) {
        if (!ReadStoredProject(options, project, error)) return Usage(console, error);
    } else {
        if (!options.name.given) return Usage(console, "--name is needed without --store");
        project.targetOsMask = AllBoxes();
        project.compression = PACKAGE_LZMA;
    }
    // Has to follow both branches, since the options win over stored values and over defaults
    // alike; the checks below then see the final project.
    ApplyOptions(options, project);
    // The builder's own checks, in its order.
    if (project.outputPath.IsEmpty())
        return Usage(console, "You need to enter in an Output path (full path name and file name).");
    if (project.files.Count() == 0)
        return Usage(console, "Please enter at least one input file name");
    project.outputPath = AbsolutePath(project.outputPath);

    PackageBuilder builder;
    builder.SetProject(project);
    builder.SetFixedTime(epoch, fromEpoch);
    builder.SetWorkerCount(options.jobs);
    // The builder gets a pointer to lines, so lines must live until Build returns. With --quiet it
    // gets none, and no added or progress lines are made.
    BuildLines lines(console);
    if (!options.quiet) builder.SetProgress(&lines);
    BuildResult result = builder.Build();
    // Clears the progress line before the outcome is printed, on failure as well.
    lines.Finished();
    if (!result.Succeeded()) {
        console.Err("tarnwick: " + BuildFailureMessage(result));
        return EXIT_BUILD_FAILED;
    }
    if (!options.quiet)
        console.Out(String::Format("wrote %s: %u files, %I64u bytes", project.outputPath.c_str(),
                                   result.fileCount, result.installerSize));
    return EXIT_WRITTEN;
}
