#include "PackageBuilder.h"

#include "framework/TextDecoding.h"
#include "ArchiveWriter.h"
#include "BinaryFields.h"
#include "FileNameRule.h"
#include "ImageResources.h"
#include "InputFile.h"
#include "OutputFolder.h"
#include "PackageConfig.h"
#include "PackageFormat.h"
#include "PackageLocation.h"
#include "PackageText.h"
#include "RuntimeImage.h"
#include "Workers.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <new>

#include "zlib.h"

// The temporary file beside the output path: not an installer by its name.
static const char kPartialSuffix[] = ".partial";
// Reading the package back for its checksums.
enum { READ_BACK_SIZE = 1 << 20 };

// The text of a text file up to its first NUL into `text`, read by its byte-order mark,
// else as UTF-8 when it is valid UTF-8, else in the ANSI code page; false when the file
// cannot be opened or read whole. An empty file gives an empty text.
static bool LoadTextFile(const String& path, String& text) {
    text.Empty();
    InputFile file;
    InputFileInfo info;
    uint64_t size = 0;
    if (!file.Open(path, info) || !file.Size(&size)) return false;
    // A String holds at most an int's worth of units.
    if (size >= 0x3FFFFFFF) return false;
    if (size == 0) return true;
    char* bytes = new char[(size_t)size];
    if (!bytes) return false;
    unsigned filled = 0, read = 0;
    while (filled < size && file.Read(bytes + filled, (unsigned)size - filled, &read) && read)
        filled += read;
    bool whole = filled == size;
    const AnsiCodePage& ansi = SystemAnsiCodePage();
    int units = whole ? DecodeText(bytes, (int)filled, ansi, 0, 0) : 0;
    WideChar* buffer = units > 0 ? text.GetBuffer(units) : 0;
    if (buffer) {
        DecodeText(bytes, (int)filled, ansi, buffer, units);
        text.ReleaseBuffer(units);
    }
    delete[] bytes;
    return whole && (units == 0 || buffer);
}

// An empty path means no text; any other must be read, or `unreadable` keeps it.
static void LoadGivenText(const String& path, String& text, String& unreadable) {
    unreadable.Empty();
    text.Empty();
    if (!path.IsEmpty() && !LoadTextFile(path, text)) unreadable = path;
}

static bool Fail(BuildResult& result, BuildFailure failure, const String& path = String()) {
    result.failure = failure;
    result.path = path;
    return false;
}

PackageBuilder::PackageBuilder()
    : m_fixedTime(false), m_clampInputTimes(false), m_time(0), m_progress(0), m_workerCount(0),
      m_runtime(0), m_runtimeSize(0), m_archive(0), m_output(0), m_sink(0), m_packageOffset(0),
      m_packageSize(0) {}

PackageBuilder::~PackageBuilder() { CloseArchive(); }

void PackageBuilder::ClearFiles() { m_project.files.Clear(); }
void PackageBuilder::SetProjectName(String name) { m_project.name = name; }
void PackageBuilder::AddFile(String path) { m_project.files.Add(path); }
void PackageBuilder::SetWebCaption(String caption) { m_project.webCaption = caption; }
void PackageBuilder::SetWebUrl(String url) { m_project.webUrl = url; }
void PackageBuilder::LoadLicenseText(String path) {
    m_project.licensePath = path;
    LoadGivenText(path, m_licenseText, m_unreadableLicense);
}
void PackageBuilder::LoadInfoText(String path) {
    m_project.infoPath = path;
    LoadGivenText(path, m_infoText, m_unreadableInfo);
}
void PackageBuilder::SetTargetOsMask(int mask) { m_project.targetOsMask = mask; }
void PackageBuilder::SetOutputPath(String path) { m_project.outputPath = path; }

void PackageBuilder::SetProject(const Project& project) {
    ClearFiles();
    SetProjectName(project.name);
    for (int i = 0; i < project.files.Count(); ++i) AddFile(project.files[i]);
    SetWebCaption(project.webCaption);
    SetWebUrl(project.webUrl);
    LoadLicenseText(project.licensePath);
    LoadInfoText(project.infoPath);
    SetTargetOsMask(project.targetOsMask);
    SetOutputPath(project.outputPath);
    SetCompression(project.compression);
}

void PackageBuilder::SetFixedTime(uint32_t time, bool clampInputTimes) {
    m_fixedTime = true;
    m_clampInputTimes = clampInputTimes;
    m_time = time;
}

BuildResult PackageBuilder::Build() {
    BuildResult result;
    bool built = CheckProject(result) && CheckOutputPath(result) && OpenArchive(result)
              && AddConfigEntry(result) && AddInputFiles(result) && FinishArchive(result)
              && (m_packageSize <= PACKAGE_LARGEST_RESOURCE ? StorePackageResource(result)
                                                             : AppendPackage(result))
              && PutInstallerInPlace(result);
    CloseArchive();
    m_installer.Clear();
    if (m_output) {
        fclose(m_output);
        m_output = 0;
    }
    // Whatever was written is no installer: leave nothing that looks like one.
    if (!built && !m_partialPath.IsEmpty()) RemoveOutputFile(m_partialPath);
    m_partialPath.Empty();
    if (built) result.fileCount = (unsigned)m_entries.fileCount;
    return result;
}

// What would make the installer lack a text or a file it was given, or refuse to install:
// found before anything is written.
bool PackageBuilder::CheckProject(BuildResult& result) {
    if (!m_unreadableLicense.IsEmpty()) return Fail(result, BUILD_LICENSE_UNREADABLE, m_unreadableLicense);
    if (!m_unreadableInfo.IsEmpty()) return Fail(result, BUILD_INFO_UNREADABLE, m_unreadableInfo);
    // The product name becomes the product's folder in the Start menu.
    FileNameProblem problem = CheckFileName(m_project.name);
    if (problem != FILE_NAME_OK) {
        result.detail = DescribeFileNameProblem(problem);
        return Fail(result, BUILD_BAD_PROJECT_NAME, m_project.name);
    }
    return ExpandInputLines(m_project.files, m_entries, result);
}

// ASCII everywhere keeps the package in the form every older reader knows; any other
// character puts every name and string in UTF-8, under bit 11.
bool PackageBuilder::ChooseTextForm() const {
    PackageTextForm form;
    const String* texts[] = {&m_project.name, &m_project.webCaption, &m_project.webUrl,
                             &m_licenseText, &m_infoText};
    for (unsigned i = 0; i < sizeof texts / sizeof texts[0]; ++i)
        form.Add(texts[i]->c_str(), texts[i]->Length());
    for (int i = 0; i < m_entries.names.Count(); ++i)
        form.Add(m_entries.names[i].c_str(), m_entries.names[i].Length());
    return form.IsUtf8();
}

// Before anything is compressed: the output's folder, and an output file that may not be
// replaced (read-only, in use, a folder of that name), stop the build at once.
bool PackageBuilder::CheckOutputPath(BuildResult& result) {
    const String& path = m_project.outputPath;
    if (!PrepareOutputFolder(path)) return Fail(result, BUILD_OUTPUT_FOLDER_MISSING, path);
    if (!OutputMayBeReplaced(path)) return Fail(result, BUILD_OUTPUT_NOT_CREATED, path);
    if (!FindRuntimeImage(&m_runtime, &m_runtimeSize)) return Fail(result, BUILD_RUNTIME_MISSING);
    return true;
}

// The archive goes into the temporary file right after the image that will carry the
// package's location: that image has the same size whatever the location holds, so an
// appended package stays where it was written.
bool PackageBuilder::OpenArchive(BuildResult& result) {
    unsigned char location[PACKAGE_LOCATION_SIZE] = {0};
    if (!ComposeImage(result, PACKAGE_LOCATION_RESOURCE_ID, location, sizeof location))
        return false;
    m_packageOffset = m_installer.Size();
    m_partialPath = m_project.outputPath + kPartialSuffix;
    m_output = ::OpenOutputFile(m_partialPath);
    if (!m_output) {
        m_partialPath.Empty();
        return Fail(result, BUILD_OUTPUT_NOT_CREATED, m_project.outputPath);
    }
    m_sink = new (std::nothrow) FileArchiveSink(m_output, m_packageOffset);
    if (!m_sink) return Fail(result, BUILD_NO_MEMORY);
    if (!m_sink->Start()) return WriteFailure(result);
    m_archive = ArchiveWriter::Create(m_sink);
    if (!m_archive) return Fail(result, BUILD_NO_MEMORY);
    if (m_fixedTime) m_archive->SetMemoryEntryTime(m_time);
    if (m_fixedTime && m_clampInputTimes) m_archive->ClampTimes(m_time);
    m_archive->SetCompression(m_project.compression);
    return true;
}

bool PackageBuilder::AddConfigEntry(BuildResult& result) {
    bool utf8 = ChooseTextForm();
    m_archive->SetUtf8Names(utf8);
    PackageConfig config;
    config.ProductName = m_project.name;
    config.WebCaption = m_project.webCaption;
    config.WebUrl = m_project.webUrl;
    config.LicenseText = m_licenseText;
    config.InfoText = m_infoText;
    config.TargetOsMask = m_project.targetOsMask;
    // Every entry after the record, empty folders included.
    config.FileCount = (unsigned)m_entries.names.Count();
    unsigned size = 0;
    unsigned char* record = SerializePackageConfig(config, utf8, &size);
    ArchiveResult added = record
        ? m_archive->AddFromMemory(PACKAGE_CONFIG_ENTRY_NAME, record, size) : ARCHIVE_FAILED;
    delete[] record;
    if (added == ARCHIVE_OK) return true;
    if (added == ARCHIVE_WRITE_FAILED) return WriteFailure(result);
    return Fail(result, BUILD_SETTINGS_NOT_ADDED);
}

namespace {

// Passes the archive's progress on to the build's, counting the files and bytes done.
class ProgressRelay : public ArchiveProgress {
public:
    ProgressRelay(BuildProgress* progress, const ArchiveInput* inputs)
        : m_progress(progress), m_inputs(inputs), m_files(0), m_bytes(0) {}

    void InputsMeasured(int count, uint64_t bytes) {
        if (m_progress) m_progress->BuildStarted((unsigned)count, bytes);
    }
    bool InputBytesAdded(uint32_t bytes) {
        m_bytes += bytes;
        return Report();
    }
    bool InputAdded(int input, uint64_t size) {
        ++m_files;
        if (m_progress) m_progress->FileAdded(m_inputs[input].path, m_inputs[input].name, size);
        return Report();
    }

private:
    bool Report() {
        if (!m_progress) return true;
        m_progress->BytesDone(m_files, m_bytes);
        return !m_progress->StopRequested();
    }

    BuildProgress* m_progress;
    const ArchiveInput* m_inputs;
    unsigned m_files;
    uint64_t m_bytes;
};

}  // namespace

// The files and the empty folders in one pass: a folder's entry holds no data.
bool PackageBuilder::AddInputFiles(BuildResult& result) {
    int count = m_entries.names.Count();
    ArchiveInput* inputs = new (std::nothrow) ArchiveInput[count + 1];
    int failed = 0;
    ArchiveResult added = ARCHIVE_FAILED;
    if (inputs) {
        for (int i = 0; i < count; ++i) {
            inputs[i].path = m_entries.paths[i];
            inputs[i].name = m_entries.names[i];
        }
        unsigned workers = m_workerCount ? m_workerCount : ProcessorCount();
        ProgressRelay relay(m_progress, inputs);
        added = m_archive->AddFromFiles(inputs, count, workers, &failed, 0, &relay);
    }
    delete[] inputs;
    String path = count ? m_entries.paths[failed] : String();
    switch (added) {
    case ARCHIVE_OK: return true;
    case ARCHIVE_CANNOT_READ: return Fail(result, BUILD_INPUT_UNREADABLE, path);
    case ARCHIVE_BAD_NAME: return Fail(result, BUILD_INPUT_WITHOUT_NAME, path);
    case ARCHIVE_STOPPED: return Fail(result, BUILD_CANCELLED, m_project.outputPath);
    case ARCHIVE_WRITE_FAILED: return WriteFailure(result);
    case ARCHIVE_TOO_MANY_ENTRIES:
        Fail(result, BUILD_TOO_MANY_FILES, path);
        result.limit = ARCHIVE_MOST_ENTRIES - 1;   // entry 0 is the record
        return false;
    default: return Fail(result, BUILD_INPUT_NOT_ADDED, path);
    }
}

bool PackageBuilder::FinishArchive(BuildResult& result) {
    ArchiveResult finished = m_archive->Finish(&m_packageSize);
    if (finished == ARCHIVE_WRITE_FAILED) return WriteFailure(result);
    if (finished != ARCHIVE_OK) return Fail(result, BUILD_PACKAGE_NOT_FINISHED);
    return true;
}

// What a write into the temporary file failed on: a full disk said as such.
bool PackageBuilder::WriteFailure(BuildResult& result) {
    Fail(result, BUILD_OUTPUT_NOT_WRITTEN, m_project.outputPath);
    if (errno == ENOSPC) result.detail = "the disk is full";
    return false;
}

bool PackageBuilder::ComposeImage(BuildResult& result, unsigned id, const unsigned char* data,
                                  unsigned size) {
    AddedResource resource = {PACKAGE_RESOURCE_TYPE, id, PACKAGE_RESOURCE_LANGUAGE, data, size};
    ImageResult added = AddResourceToImage(m_runtime, m_runtimeSize, resource,
                                           m_fixedTime ? &m_time : 0, m_installer);
    if (added == IMAGE_NO_MEMORY) return Fail(result, BUILD_NO_MEMORY);
    if (added != IMAGE_OK) return Fail(result, BUILD_RUNTIME_NOT_EXTENDABLE, m_project.outputPath);
    return true;
}

// A package that fits a resource becomes IDR_EXE/130 of the image, as installers have
// always carried it: the archive is read back and the file written anew as that image.
bool PackageBuilder::StorePackageResource(BuildResult& result) {
    unsigned size = (unsigned)m_packageSize;
    unsigned char* package = (unsigned char*)malloc(size ? size : 1);
    if (!package) return Fail(result, BUILD_NO_MEMORY);
    bool read = SeekOutputFile(m_output, m_packageOffset) && fread(package, 1, size, m_output) == size;
    bool composed = read && ComposeImage(result, PACKAGE_RESOURCE_ID, package, size);
    free(package);
    if (!read) return WriteFailure(result);
    if (!composed) return false;
    fclose(m_output);
    m_output = ::OpenOutputFile(m_partialPath);
    if (!m_output) return Fail(result, BUILD_OUTPUT_NOT_CREATED, m_project.outputPath);
    size_t length = m_installer.Size();
    if (fwrite(m_installer.Data(), 1, length, m_output) != length)
        return WriteFailure(result);
    result.installerSize = length;
    return true;
}

// A larger package stays where it was written, after the image; the image is written in
// front of it with the package's location, and the PE checksum covers both.
bool PackageBuilder::AppendPackage(BuildResult& result) {
    unsigned char* piece = (unsigned char*)malloc(READ_BACK_SIZE);
    if (!piece) return Fail(result, BUILD_NO_MEMORY);
    uLong adler = adler32(0, 0, 0);
    ImageChecksumSum sum;
    bool read = SeekOutputFile(m_output, m_packageOffset);
    for (uint64_t left = m_packageSize; read && left;) {
        size_t length = left < READ_BACK_SIZE ? (size_t)left : READ_BACK_SIZE;
        read = fread(piece, 1, length, m_output) == length;
        if (!read) break;
        adler = adler32(adler, piece, (uInt)length);
        sum.Add(piece, length);
        left -= length;
    }
    free(piece);
    if (!read) return WriteFailure(result);

    PackageLocation location = {m_packageOffset, m_packageSize, (uint32_t)adler};
    unsigned char record[PACKAGE_LOCATION_SIZE];
    SerializePackageLocation(location, record);
    if (!ComposeImage(result, PACKAGE_LOCATION_RESOURCE_ID, record, sizeof record)) return false;
    unsigned char* image = m_installer.Data();
    unsigned checksum = ImageChecksumOffset(image, (unsigned)m_installer.Size());
    if (m_installer.Size() != m_packageOffset || !checksum)
        return Fail(result, BUILD_RUNTIME_NOT_EXTENDABLE, m_project.outputPath);
    PutLittle32(image + checksum, 0);
    ImageChecksumSum whole;
    whole.Add(image, m_installer.Size());
    whole.Add(sum);   // the image ends at an even offset: the package's words follow
    uint64_t fileSize = m_packageOffset + m_packageSize;
    PutLittle32(image + checksum, whole.Finish(fileSize));

    size_t length = m_installer.Size();
    if (!SeekOutputFile(m_output, 0) || fwrite(image, 1, length, m_output) != length)
        return WriteFailure(result);
    result.installerSize = fileSize;
    return true;
}

// The whole installer takes the output's place; until then the output path was not touched.
bool PackageBuilder::PutInstallerInPlace(BuildResult& result) {
    bool closed = fclose(m_output) == 0;   // fclose writes what fwrite buffered
    m_output = 0;
    if (!closed) return WriteFailure(result);
    if (!ReplaceOutputFile(m_partialPath, m_project.outputPath))
        return Fail(result, BUILD_OUTPUT_NOT_CREATED, m_project.outputPath);
    m_partialPath.Empty();
    return true;
}

void PackageBuilder::CloseArchive() {
    if (m_archive) m_archive->Close();
    m_archive = 0;
    delete m_sink;
    m_sink = 0;
}
