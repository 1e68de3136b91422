#include "PackageBuilder.h"

#include "framework/TextDecoding.h"
#include "ArchiveWriter.h"
#include "FileNameRule.h"
#include "ImageResources.h"
#include "InputFile.h"
#include "OutputFolder.h"
#include "PackageConfig.h"
#include "PackageFormat.h"
#include "PackageText.h"
#include "RuntimeImage.h"
#include "Workers.h"

#include <new>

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
    result.limit = PACKAGE_CAPACITY;
    return false;
}

PackageBuilder::PackageBuilder()
    : m_fixedTime(false), m_clampInputTimes(false), m_time(0), m_progress(0), m_workerCount(0),
      m_archive(0), m_output(0) {}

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
    if (!CheckProject(result)) return result;
    m_archive = ArchiveWriter::CreateInMemory(PACKAGE_CAPACITY);
    if (!m_archive) {
        Fail(result, BUILD_NO_MEMORY);
        return result;
    }
    if (m_fixedTime) m_archive->SetMemoryEntryTime(m_time);
    if (m_fixedTime && m_clampInputTimes) m_archive->ClampTimes(m_time);
    m_archive->SetCompression(m_project.compression);
    bool built = AddConfigEntry(result) && AddInputFiles(result) && OpenOutputFile(result)
              && ComposeInstaller(result) && WriteInstaller(result);
    CloseArchive();
    m_installer.Clear();
    if (m_output) {
        fclose(m_output);
        m_output = 0;
        // Whatever was written is no installer: leave nothing that looks like one.
        if (!built) RemoveOutputFile(m_project.outputPath);
    }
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
    return Fail(result, added == ARCHIVE_FULL ? BUILD_SETTINGS_TOO_LARGE : BUILD_SETTINGS_NOT_ADDED);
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
    case ARCHIVE_FULL: return Fail(result, BUILD_INPUT_TOO_LARGE, path);
    case ARCHIVE_STOPPED: return Fail(result, BUILD_CANCELLED, m_project.outputPath);
    default: return Fail(result, BUILD_INPUT_NOT_ADDED, path);
    }
}

// After every input is read, so that an output path naming an input still packs its old
// content.
bool PackageBuilder::OpenOutputFile(BuildResult& result) {
    const String& path = m_project.outputPath;
    if (!PrepareOutputFolder(path)) return Fail(result, BUILD_OUTPUT_FOLDER_MISSING, path);
    m_output = ::OpenOutputFile(path);
    if (!m_output) return Fail(result, BUILD_OUTPUT_NOT_CREATED, m_project.outputPath);
    return true;
}

bool PackageBuilder::ComposeInstaller(BuildResult& result) {
    const unsigned char* image = 0;
    unsigned imageSize = 0;
    if (!FindRuntimeImage(&image, &imageSize)) return Fail(result, BUILD_RUNTIME_MISSING);
    const unsigned char* package = 0;
    unsigned packageSize = 0;
    ArchiveResult finished = m_archive->Finish(&package, &packageSize);
    if (finished != ARCHIVE_OK)
        return Fail(result, finished == ARCHIVE_FULL ? BUILD_PACKAGE_TOO_LARGE
                                                     : BUILD_PACKAGE_NOT_FINISHED);
    AddedResource resource = {PACKAGE_RESOURCE_TYPE, PACKAGE_RESOURCE_ID,
                              PACKAGE_RESOURCE_LANGUAGE, package, packageSize};
    ImageResult added = AddResourceToImage(image, imageSize, resource,
                                           m_fixedTime ? &m_time : 0, m_installer);
    if (added == IMAGE_NO_MEMORY) return Fail(result, BUILD_NO_MEMORY);
    if (added != IMAGE_OK) return Fail(result, BUILD_RUNTIME_NOT_EXTENDABLE, m_project.outputPath);
    return true;
}

bool PackageBuilder::WriteInstaller(BuildResult& result) {
    size_t size = m_installer.Size();
    bool written = fwrite(m_installer.Data(), 1, size, m_output) == size;
    // fclose writes what fwrite buffered: its failure loses bytes as well.
    if (fclose(m_output) != 0) written = false;
    m_output = 0;
    if (!written) {
        RemoveOutputFile(m_project.outputPath);
        return Fail(result, BUILD_OUTPUT_NOT_WRITTEN, m_project.outputPath);
    }
    result.installerSize = (unsigned)size;
    return true;
}

void PackageBuilder::CloseArchive() {
    if (m_archive) m_archive->Close();
    m_archive = 0;
}
