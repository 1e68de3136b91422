/*
 * Loads the package from the executable's resource and keeps the values of its configuration
 * record. ReadPackage clears the previous state, finds the resource's bytes, opens the archive
 * over them and lets ReadConfig unpack and parse entry 0. The archive then stays open for later
 * use, until CloseArchive, another read or destruction, while the values taken from the record
 * outlast it.
 */
#include "PackageReader.h"

#include "framework/CodePage.h"
#include "framework/ResourceModule.h"
#include "package/PackageConfig.h"
#include "package/PackageFormat.h"
#include "package/PackageText.h"

PackageReader g_packageReader;

PackageReader::PackageReader()
    : m_archive(0), m_record(0), m_recordSize(0), m_utf8Texts(false), m_resourceInfo(0), m_resourceData(0), m_packageBytes(0),
      m_packageSize(0), m_fileCount(0), m_targetOsMask(0), m_desktopShortcut(0),
      m_startupShortcut(0), m_startMenuShortcut(0) {}

PackageReader::~PackageReader() { CloseArchive(); }

// The destination and the shortcut choices stay, as they come from the setters and not from the
// package.
void PackageReader::Clear() {
    CloseArchive();
    delete[] m_record;
    m_record = 0;
    m_recordSize = 0;
    m_utf8Texts = false;
    m_resourceInfo = 0;
    m_resourceData = 0;
    m_packageBytes = 0;
    m_packageSize = 0;
    m_fileCount = 0;
    m_productName.Empty();
    m_exeName.Empty();
    m_webCaption.Empty();
    m_webUrl.Empty();
    m_licenseText.Empty();
    m_infoText.Empty();
    m_targetOsMask = 0;
}

bool PackageReader::ReadPackage() {
    Clear();
    HMODULE module = GetResourceModule();
    m_resourceInfo = ::FindResourceW(module, MAKEINTRESOURCEW(PACKAGE_RESOURCE_ID),
                                     PACKAGE_RESOURCE_TYPE_WIDE);
    if (!m_resourceInfo) return false;
    m_resourceData = ::LoadResource(module, m_resourceInfo);
    if (!m_resourceData) return false;
    // The pointer leads into the loaded module's own memory, so it is never freed here.
    m_packageBytes = (const unsigned char*)::LockResource(m_resourceData);
    if (!m_packageBytes) return false;
    m_packageSize = ::SizeofResource(module, m_resourceInfo);

    m_archive = ArchiveReader::OpenFromMemory(m_packageBytes, m_packageSize);
    if (!m_archive || !ReadConfig()) {
        Clear();
        return false;
    }
    return true;
}

// Entry 0, whatever its name, inflated into a buffer of its own and split within its
// uncompressed size.
bool PackageReader::ReadConfig() {
    ArchiveEntry entry;
    if (!m_archive->GetEntry(0, entry) || entry.uncompressedSize < 0) return false;
    unsigned size = (unsigned)entry.uncompressedSize;
    // An empty entry still gets a buffer of one byte.
    unsigned char* record = new unsigned char[size ? size : 1];
    if (!record) return false;
    PackageConfig config;
    bool ok = m_archive->ExtractToMemory(entry.index, record, size)
           && ParsePackageConfig(record, size, entry.flags, SystemAnsiCodePage(), config,
                                 &m_textSpans);
    if (!ok) {
        delete[] record;
        return false;
    }
    // The buffer becomes the member's only once parsing has succeeded; until then the failure path
    // above deletes it.
    m_record = record;
    m_recordSize = size;
    m_utf8Texts = (entry.flags & ZIP_FLAG_UTF8) != 0;

    m_productName = config.ProductName;
    m_exeName = m_productName + ".exe";
    m_webCaption = config.WebCaption;
    m_webUrl = config.WebUrl;
    // A project that gives only an address shows the address as the link's text.
    if (!m_webUrl.IsEmpty() && m_webCaption.IsEmpty()) m_webCaption = m_webUrl;
    m_licenseText = config.LicenseText;
    m_infoText = config.InfoText;
    m_targetOsMask = config.TargetOsMask;
    m_fileCount = config.FileCount;
    return true;
}

// Harmless when repeated, as the pointer is zeroed.
void PackageReader::CloseArchive() {
    delete m_archive;
    m_archive = 0;
}

// Takes the smaller of the record's count and the entries after entry 0: a record naming 5 files
// in an archive of 4 entries gives 3. With the archive closed it is 0.
unsigned PackageReader::ShippedEntryLimit() const {
    unsigned entries = m_archive ? m_archive->GetEntryCount() : 0;
    unsigned shipped = entries > 0 ? entries - 1 : 0;
    return m_fileCount < shipped ? m_fileCount : shipped;
}
