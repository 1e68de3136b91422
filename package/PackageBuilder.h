#pragma once
#include <stdint.h>
#include <stdio.h>

#include "framework/String.h"
#include "ByteBuffer.h"
#include "InputTree.h"
#include "Project.h"

#include "ArchiveWriter.h"

// What stopped a build, with the path or limit it concerns. The caller words it.
enum BuildFailure {
    BUILD_OK,
    BUILD_NO_MEMORY,
    BUILD_SETTINGS_NOT_ADDED,
    BUILD_LICENSE_UNREADABLE,       // path: the license file given
    BUILD_INFO_UNREADABLE,          // path: the information file given
    BUILD_BAD_PROJECT_NAME,         // path: the project name; detail: what is wrong with it
    BUILD_INPUT_NAME_NOT_ALLOWED,   // path: the input file; detail: what is wrong with its name
    BUILD_INPUTS_SHARE_A_NAME,      // path, otherPath: two inputs with one entry name
    BUILD_INPUT_UNREADABLE,         // path: the input file
    BUILD_INPUT_FOLDER_UNREADABLE,  // path: the input folder that could not be listed
    BUILD_INPUT_WITHOUT_NAME,       // path: the input file
    BUILD_TOO_MANY_FILES,           // path: the first input file left out; limit: the most entries
    BUILD_INPUT_NOT_ADDED,          // path: the input file
    BUILD_OUTPUT_FOLDER_MISSING,    // path: the output path
    BUILD_OUTPUT_NOT_CREATED,       // path: the output path
    BUILD_RUNTIME_MISSING,
    BUILD_PACKAGE_NOT_FINISHED,
    BUILD_RUNTIME_NOT_EXTENDABLE,   // path: the output path
    BUILD_OUTPUT_NOT_WRITTEN,       // path: the output path; detail: why, when known
    BUILD_CANCELLED,                // the progress asked to stop; path: the output path
};

struct BuildResult {
    BuildResult() : failure(BUILD_OK), detail(""), limit(0), fileCount(0), installerSize(0) {}
    bool Succeeded() const { return failure == BUILD_OK; }

    BuildFailure failure;
    String path;
    String otherPath;
    const char* detail;
    unsigned limit;
    unsigned fileCount;       // files packed (an input folder's count one by one)
    uint64_t installerSize;   // bytes written to the output path
};

// Told how a build goes, on the thread that runs Build: what is to come before the first
// input is read, then the inputs' bytes and files as they join the package. StopRequested
// is asked after every piece of an input and after every input, and every few tens of
// milliseconds while an LZMA block is compressed; true ends the build with
// BUILD_CANCELLED, and nothing is left at the output path.
class BuildProgress {
public:
    virtual void BuildStarted(unsigned files, uint64_t bytes) = 0;
    virtual void BytesDone(unsigned files, uint64_t bytes) = 0;
    virtual void FileAdded(const String& path, const String& entryName, uint64_t size) = 0;
    virtual bool StopRequested() = 0;
protected:
    ~BuildProgress() {}
};

// Turns one project into an installer: the runtime image with the package archive added
// to it as the resource IDR_EXE/130, or, for a package larger than a resource may be,
// appended after the image with its location in the resource IDR_EXE/131
// (PackageLocation.h). The archive is streamed into a temporary file beside the output
// path, which takes the output's place only once the installer is whole. Build shows
// nothing; it says what failed.
class PackageBuilder {
public:
    PackageBuilder();
    ~PackageBuilder();

    void ClearFiles();
    void SetProjectName(String name);
    void AddFile(String path);
    void SetWebCaption(String caption);
    void SetWebUrl(String url);
    // Replace the text with the file's text up to its first NUL (by its byte-order mark,
    // else UTF-8 when valid, else the ANSI code page); an empty path means no text. A file that cannot be read makes the next Build fail, naming it.
    void LoadLicenseText(String path);
    void LoadInfoText(String path);
    void SetTargetOsMask(int mask);
    void SetOutputPath(String path);
    // How the shipped files are compressed; deflate unless set.
    void SetCompression(PackageCompression compression) { m_project.compression = compression; }
    // All of the above from one project, in that order.
    void SetProject(const Project& project);

    // Reproducible builds: the record's time and the executable's time stamp are `time`
    // (seconds since 1970); with `clampInputTimes`, no input's time is recorded later than
    // it either (ArchiveWriter::ClampTimes). Without a fixed time the record is timed at
    // the build and the runtime keeps its own time stamp.
    void SetFixedTime(uint32_t time, bool clampInputTimes);
    void SetProgress(BuildProgress* progress) { m_progress = progress; }
    // Threads that compress the input files at once; 0, as a new builder has it, means
    // one per processor. The installer's bytes are the same for any number.
    void SetWorkerCount(unsigned count) { m_workerCount = count; }

    BuildResult Build();

private:
    PackageBuilder(const PackageBuilder&);
    PackageBuilder& operator=(const PackageBuilder&);

    bool CheckProject(BuildResult& result);
    bool ChooseTextForm() const;
    bool CheckOutputPath(BuildResult& result);
    bool OpenArchive(BuildResult& result);
    bool AddConfigEntry(BuildResult& result);
    bool AddInputFiles(BuildResult& result);
    bool FinishArchive(BuildResult& result);
    bool StorePackageResource(BuildResult& result);
    bool AppendPackage(BuildResult& result);
    bool PutInstallerInPlace(BuildResult& result);
    bool WriteFailure(BuildResult& result);
    // The runtime image with one resource added, into m_installer.
    bool ComposeImage(BuildResult& result, unsigned id, const unsigned char* data, unsigned size);
    void CloseArchive();

    Project m_project;
    InputEntries m_entries;   // the files and empty folders the file list gives, in order
    String m_licenseText;
    String m_infoText;
    bool m_fixedTime;
    bool m_clampInputTimes;
    uint32_t m_time;
    BuildProgress* m_progress;
    unsigned m_workerCount;
    String m_unreadableLicense;   // a license path given and not read, else empty
    String m_unreadableInfo;
    const unsigned char* m_runtime;   // the runtime image every installer starts from
    unsigned m_runtimeSize;
    String m_partialPath;             // the temporary file the installer is written into
    ArchiveWriter* m_archive;
    FILE* m_output;                   // m_partialPath, open while the installer is written
    FileArchiveSink* m_sink;          // the archive's place in it: after the image
    uint64_t m_packageOffset;
    uint64_t m_packageSize;
    ByteBuffer m_installer;
};
