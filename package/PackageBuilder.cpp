#include "PackageBuilder.h"

#include <windows.h>
#include <io.h>

#include "framework/MessageBox.h"
#include "framework/ResourceModule.h"
#include "framework/Scoped.h"
#include "ArchiveWriter.h"
#include "FileNameRule.h"
#include "MakeSurePathExists.h"
#include "PackageConfig.h"
#include "PackageFormat.h"

static_assert(PACKAGE_CAPACITY == 10000000, "the messages below name the capacity");
#define PACKAGE_LIMIT_TEXT "an installer's package must stay below 10,000,000 bytes."

// The whole content of a text file up to its first NUL into `text`; false when the file
// cannot be opened or read whole. An empty file gives an empty text.
static bool LoadTextFile(const String& path, String& text) {
    text.Empty();
    ScopedHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, 0,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0));
    if (!file.IsSet()) return false;
    // A String holds at most an int's worth of bytes.
    DWORD high = 0;
    DWORD size = ::GetFileSize(file, &high);
    if (size == INVALID_FILE_SIZE || high || size >= 0x7FFFFFFF) return false;
    if (size == 0) return true;
    char* buffer = text.GetBuffer((int)size);
    if (!buffer) return false;
    DWORD read = 0;
    bool whole = ::ReadFile(file, buffer, size, &read, 0) && read == size;
    buffer[whole ? read : 0] = 0;
    text.ReleaseBuffer();
    return whole;
}

// An empty path means no text; any other must be read, or `unreadable` keeps it.
static void LoadGivenText(const String& path, String& text, String& unreadable) {
    unreadable.Empty();
    text.Empty();
    if (!path.IsEmpty() && !LoadTextFile(path, text)) unreadable = path;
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
    : m_targetOsMask(0), m_archive(0), m_output(0), m_outputCreated(false),
      m_packageBytes(0), m_packageSize(0) {}

PackageBuilder::~PackageBuilder() { CloseArchive(); }

void PackageBuilder::ClearFiles() { m_files.Clear(); }
void PackageBuilder::SetProjectName(String name) { m_productName = name; }
void PackageBuilder::AddFile(String path) { m_files.Add(path); }
void PackageBuilder::SetWebCaption(String caption) { m_webCaption = caption; }
void PackageBuilder::SetWebUrl(String url) { m_webUrl = url; }
void PackageBuilder::LoadLicenseText(String path) {
    LoadGivenText(path, m_licenseText, m_unreadableLicense);
}
void PackageBuilder::LoadInfoText(String path) { LoadGivenText(path, m_infoText, m_unreadableInfo); }
void PackageBuilder::SetTargetOsMask(int mask) { m_targetOsMask = mask; }
void PackageBuilder::SetOutputPath(String path) { m_outputPath = path; }

bool PackageBuilder::Build() {
    if (!CheckProject()) return false;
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

// What would make the installer lack a text or a file it was given, or refuse to install:
// found before anything is written.
bool PackageBuilder::CheckProject() {
    if (!m_unreadableLicense.IsEmpty()) {
        ShowMessage(("Could not read the license file " + m_unreadableLicense + ".").c_str());
        return false;
    }
    if (!m_unreadableInfo.IsEmpty()) {
        ShowMessage(("Could not read the information file " + m_unreadableInfo + ".").c_str());
        return false;
    }
    // The product name becomes the product's folder in the Start menu.
    FileNameProblem problem = CheckFileName(m_productName.c_str(), SystemCodePage());
    if (problem != FILE_NAME_OK) {
        ShowMessage(("The project name " + m_productName + " cannot be a folder name: "
                     + DescribeFileNameProblem(problem) + ".").c_str());
        return false;
    }
    FileNameSet names(SystemCodePage());
    for (int i = 0; i < m_files.Count(); ++i) {
        const String& path = m_files[i];
        const char* name = EntryNameFromPath(path.c_str(), SystemCodePage());
        problem = CheckFileName(name, SystemCodePage());
        if (problem == FILE_NAME_EMPTY) {
            ReportAddFailure(ARCHIVE_BAD_NAME, "input file " + path);
            return false;
        }
        if (problem != FILE_NAME_OK) {
            ShowMessage(("Could not add input file " + path + ": its name cannot be installed ("
                         + DescribeFileNameProblem(problem) + ").").c_str());
            return false;
        }
        int same = names.Add(name);
        if (same >= 0) {
            ShowMessage(("Input files " + m_files[same] + " and " + path
                         + " would be installed as one file: please keep only one of them."
                        ).c_str());
            return false;
        }
    }
    return true;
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
    for (int i = 0; i < m_files.Count(); ++i) {
        const String& path = m_files[i];
        ArchiveResult result = m_archive->AddFromFile(
            EntryNameFromPath(path.c_str(), SystemCodePage()), path.c_str());
        if (result != ARCHIVE_OK) {
            ReportAddFailure(result, "input file " + path);
            return false;
        }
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
