#include "PackageBuilder.h"

#include <windows.h>
#include <io.h>
#include <new>

#include "framework/MessageBox.h"
#include "framework/ResourceModule.h"
#include "ArchiveWriter.h"
#include "MakeSurePathExists.h"
#include "PackageConfig.h"
#include "PackageFormat.h"
#include "Workers.h"

static_assert(PACKAGE_CAPACITY == 10000000, "the messages below name the capacity");
#define PACKAGE_LIMIT_TEXT "an installer's package must stay below 10,000,000 bytes."

// The whole content of a text file up to its first NUL; empty when the file is missing,
// unreadable or empty.
static String LoadTextFile(const String& path) {
    String text;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE) return text;
    // A String holds at most an int's worth of bytes.
    DWORD size = ::GetFileSize(file, 0);
    char* buffer = size > 0 && size < 0x7FFFFFFF ? text.GetBuffer((int)size) : 0;
    if (buffer) {
        DWORD read = 0;
        if (!::ReadFile(file, buffer, size, &read, 0)) read = 0;
        buffer[read] = 0;
        text.ReleaseBuffer();
    }
    ::CloseHandle(file);
    return text;
}

// What a failed addition means to the user; `what` names the entry's source.
static void ReportAddFailure(ArchiveResult result, const String& what) {
    switch (result) {
    case ARCHIVE_CANNOT_READ:
        ShowMessage(("Could not read " + what + ".").c_str());
        break;
    case ARCHIVE_FULL:
        ShowMessage(("Could not add " + what + ": " PACKAGE_LIMIT_TEXT).c_str());
        break;
    case ARCHIVE_BAD_NAME:
        ShowMessage(("Could not add " + what + ": its path ends without a file name.").c_str());
        break;
    default:
        ShowMessage(("Could not add " + what + " to the package.").c_str());
        break;
    }
}

PackageBuilder::PackageBuilder()
    : m_targetOsMask(0), m_workerCount(0), m_archive(0), m_output(0), m_outputCreated(false),
      m_packageBytes(0), m_packageSize(0) {}

PackageBuilder::~PackageBuilder() { CloseArchive(); }

void PackageBuilder::ClearFiles() { m_files.Clear(); }
void PackageBuilder::SetProjectName(String name) { m_productName = name; }
void PackageBuilder::AddFile(String path) { m_files.Add(path); }
void PackageBuilder::SetWebCaption(String caption) { m_webCaption = caption; }
void PackageBuilder::SetWebUrl(String url) { m_webUrl = url; }
void PackageBuilder::LoadLicenseText(String path) { m_licenseText = LoadTextFile(path); }
void PackageBuilder::LoadInfoText(String path) { m_infoText = LoadTextFile(path); }
void PackageBuilder::SetTargetOsMask(int mask) { m_targetOsMask = mask; }
void PackageBuilder::SetOutputPath(String path) { m_outputPath = path; }
void PackageBuilder::SetWorkerCount(unsigned count) { m_workerCount = count; }

bool PackageBuilder::Build() {
    m_archive = ArchiveWriter::CreateInMemory(PACKAGE_CAPACITY);
    if (!m_archive) {
        ShowMessage("Could not set aside 10,000,000 bytes of memory for the package.");
        return false;
    }
    m_outputCreated = false;
    bool built = AddConfigEntry() && AddInputFiles() && OpenOutputFile() && WriteRuntimeImage()
              && StorePackageResource();
    CloseArchive();
    // Whatever was written is no installer: leave nothing that looks like one.
    if (!built && m_outputCreated) ::DeleteFileA(m_outputPath.c_str());
    return built;
}

bool PackageBuilder::AddConfigEntry() {
    PackageConfig config;
    config.ProductName = m_productName;
    config.WebCaption = m_webCaption;
    config.WebUrl = m_webUrl;
    config.LicenseText = m_licenseText;
    config.InfoText = m_infoText;
    config.TargetOsMask = m_targetOsMask;
    config.FileCount = (unsigned)m_files.Count();
    unsigned size = 0;
    unsigned char* record = SerializePackageConfig(config, &size);
    ArchiveResult result = record
        ? m_archive->AddFromMemory(PACKAGE_CONFIG_ENTRY_NAME, record, size) : ARCHIVE_FAILED;
    delete[] record;
    if (result != ARCHIVE_OK) {
        ReportAddFailure(result, "the project settings");
        return false;
    }
    return true;
}

bool PackageBuilder::AddInputFiles() {
    int count = m_files.Count();
    ArchiveInput* inputs = new (std::nothrow) ArchiveInput[count > 0 ? count : 1];
    if (!inputs) {
        ReportAddFailure(ARCHIVE_FAILED, "the input files");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        inputs[i].name = EntryNameFromPath(m_files[i].c_str());
        inputs[i].path = m_files[i].c_str();
    }
    int failed = 0;
    unsigned workers = m_workerCount ? m_workerCount : ProcessorCount();
    ArchiveResult result = m_archive->AddFromFiles(inputs, count, workers, &failed);
    delete[] inputs;
    if (result != ARCHIVE_OK) {
        ReportAddFailure(result, "input file " + m_files[failed]);
        return false;
    }
    return true;
}

bool PackageBuilder::OpenOutputFile() {
    const char* path = m_outputPath.c_str();
    if (_access(path, 2) != 0 && !MakeSurePathExists(path, true)) {
        ShowMessage(String::Format("Could not create directory %s.", path).c_str());
        return false;
    }
    m_output = fopen(path, "wb");
    if (!m_output) {
        ShowMessage(("Could not create output file " + m_outputPath).c_str());
        return false;
    }
    m_outputCreated = true;
    return true;
}

bool PackageBuilder::WriteRuntimeImage() {
    HMODULE module = GetResourceModule();
    HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(PACKAGE_RESOURCE_ID),
                                     PACKAGE_RESOURCE_TYPE);
    HGLOBAL loaded = resource ? ::LoadResource(module, resource) : 0;
    const void* image = loaded ? ::LockResource(loaded) : 0;
    DWORD size = resource ? ::SizeofResource(module, resource) : 0;
    bool written = image && size && fwrite(image, 1, size, m_output) == size;
    // fclose writes what fwrite buffered: its failure loses bytes as well.
    if (fclose(m_output) != 0) written = false;
    m_output = 0;
    if (!image || !size) {
        ShowMessage("Could not find the installer runtime (resource IDR_EXE/130) in the builder.");
        return false;
    }
    if (!written) {
        ShowMessage(("Could not write output file " + m_outputPath + ".").c_str());
        return false;
    }
    return true;
}

bool PackageBuilder::StorePackageResource() {
    ArchiveResult result = m_archive->Finish(&m_packageBytes, &m_packageSize);
    if (result != ARCHIVE_OK) {
        ShowMessage(result == ARCHIVE_FULL ? "Could not finish the package: " PACKAGE_LIMIT_TEXT
                                           : "Could not finish the package.");
        return false;
    }
    HANDLE update = ::BeginUpdateResourceA(m_outputPath.c_str(), FALSE);
    if (!update) {
        ShowMessage(("Could not open output file " + m_outputPath
                     + " to store the package in it.").c_str());
        return false;
    }
    BOOL updated = ::UpdateResourceA(update, PACKAGE_RESOURCE_TYPE,
        MAKEINTRESOURCEA(PACKAGE_RESOURCE_ID), PACKAGE_RESOURCE_LANGUAGE,
        (void*)m_packageBytes, m_packageSize);
    CloseArchive();   // the update holds its own copy of the bytes
    // A failed addition discards the update rather than commit half of it.
    BOOL committed = ::EndUpdateResourceA(update, !updated);
    if (!updated || !committed) {
        ShowMessage(("Could not store the package in output file " + m_outputPath + ".").c_str());
        return false;
    }
    return true;
}

void PackageBuilder::CloseArchive() {
    if (m_archive) m_archive->Close();
    m_archive = 0;
    m_packageBytes = 0;
    m_packageSize = 0;
}
