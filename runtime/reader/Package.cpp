#include "Package.h"

#include "framework/CodePage.h"
#include "framework/ModulePath.h"
#include "framework/ResourceModule.h"
#include "package/FileNameRule.h"
#include "package/PackageConfig.h"
#include "package/PackageFormat.h"
#include "package/PackageLocation.h"
#include "package/PackageText.h"
#include "runtime/reader/FilePackageBytes.h"
#include "zlib.h"

// The appended package is checked in pieces of this size.
enum { CHECK_PIECE_SIZE = 1 << 20 };

// The Adler-32 of all the bytes, read piece by piece, against the recorded one.
static bool ChecksumAgrees(PackageBytes& bytes, uint32_t expected, PackageCheckProgress* progress) {
    unsigned char* piece = new unsigned char[CHECK_PIECE_SIZE];
    if (!piece) return false;
    uLong adler = adler32(0, 0, 0);
    uint64_t done = 0, total = bytes.Size();
    bool read = true;
    while (read && done < total) {
        uint32_t length = total - done < CHECK_PIECE_SIZE ? (uint32_t)(total - done)
                                                           : (uint32_t)CHECK_PIECE_SIZE;
        read = bytes.Read(done, piece, length);
        adler = adler32(adler, piece, length);
        done += length;
        if (progress) progress->Checked(done, total);
    }
    delete[] piece;
    return read && adler == expected;
}

Package::Package()
    : m_archive(0), m_files(0), m_record(0), m_recordFlags(0), m_installedSize(0),
      m_appendedAt(0) {
    RecordSpan none = {0, 0};
    m_textSpans.license = m_textSpans.info = none;
}

Package::~Package() { Close(); }

void Package::Close() {
    delete m_archive;
    m_archive = 0;
    delete[] m_files;
    m_files = 0;
    delete[] m_record;
    m_record = 0;
    m_recordFlags = 0;
    m_installedSize = 0;
    m_appendedAt = 0;
    m_exeName.Empty();
    m_config.ProductName.Empty();
    m_config.WebCaption.Empty();
    m_config.WebUrl.Empty();
    m_config.LicenseText.Empty();
    m_config.InfoText.Empty();
    m_config.TargetOsMask = 0;
    m_config.FileCount = 0;
}

bool Package::Open(PackageCheckProgress* progress) {
    Close();
    HMODULE module = GetResourceModule();
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(PACKAGE_RESOURCE_ID),
                                     PACKAGE_RESOURCE_TYPE_WIDE);
    HRSRC location = resource ? 0 : ::FindResourceW(module,
        MAKEINTRESOURCEW(PACKAGE_LOCATION_RESOURCE_ID), PACKAGE_RESOURCE_TYPE_WIDE);
    // The whole package is checked here, before any page shows and anything is written:
    // its structure (as the archive opens), the record, the names, and its data: every
    // entry's against its size and CRC in a resource; in an appended package all of its
    // bytes against their checksum, the entries' CRCs being checked as they install.
    bool opened = resource ? OpenResource(module, resource)
                : location && OpenAppended(module, location, progress);
    if (!opened || m_archive->GetEntryCount() < 1 || !ReadRecord() || !ReadFiles(resource != 0)) {
        Close();
        return false;
    }
    return true;
}

// The bytes belong to the executable image and stay where they are for the whole run.
bool Package::OpenResource(HMODULE module, HRSRC resource) {
    HGLOBAL loaded = ::LoadResource(module, resource);
    const void* bytes = loaded ? ::LockResource(loaded) : 0;
    if (!bytes) return false;
    m_archive = ArchiveReader::OpenFromMemory(bytes, ::SizeofResource(module, resource));
    return m_archive != 0;
}

// The package after the image is read from the executable's file, never mapped.
bool Package::OpenAppended(HMODULE module, HRSRC resource, PackageCheckProgress* progress) {
    HGLOBAL loaded = ::LoadResource(module, resource);
    const unsigned char* record = loaded ? (const unsigned char*)::LockResource(loaded) : 0;
    PackageLocation location;
    if (!record || !ParsePackageLocation(record, ::SizeofResource(module, resource), location))
        return false;
    String path = GetModulePath(module);
    FilePackageBytes* bytes = path.IsEmpty() ? 0
        : FilePackageBytes::Open(path, location.offset, location.length);
    if (!bytes || !ChecksumAgrees(*bytes, location.checksum, progress)) {
        delete bytes;
        return false;
    }
    m_archive = ArchiveReader::Open(bytes);
    m_appendedAt = location.offset;
    return m_archive != 0;
}

// Entry 0, whatever its name, inflated into a buffer of its own and split within its
// uncompressed size.
bool Package::ReadRecord() {
    ArchiveEntry entry;
    // The record is read whole; no record of the builder's comes near this size.
    if (!m_archive->GetEntry(0, entry) || entry.uncompressedSize >= 0x7FFFFFFF) return false;
    unsigned size = (unsigned)entry.uncompressedSize;
    unsigned char* record = new unsigned char[size ? size : 1];
    if (!record) return false;
    bool ok = m_archive->ExtractToMemory(0, record, size)
           && ParsePackageConfig(record, size, entry.flags, SystemAnsiCodePage(), m_config,
                                 &m_textSpans);
    if (!ok) {
        delete[] record;
        return false;
    }
    m_record = record;
    m_recordFlags = entry.flags;

    m_exeName = m_config.ProductName + ".exe";
    // A project that gives only an address shows the address as the link's text.
    if (!m_config.WebUrl.IsEmpty() && m_config.WebCaption.IsEmpty())
        m_config.WebCaption = m_config.WebUrl;
    return true;
}

// The record names as many shipped files and folders as the archive holds after it, each
// under a relative path whose every part the rule for file names allows, and no two
// under paths of one file or folder. The
// product name becomes a folder of the Start menu and is held to the same rule.
bool Package::ReadFiles(bool verifyEntries) {
    if (CheckFileName(m_config.ProductName) != FILE_NAME_OK) return false;
    if (m_config.FileCount != m_archive->GetEntryCount() - 1) return false;
    m_files = new ArchiveEntry[m_config.FileCount ? m_config.FileCount : 1];
    if (!m_files) return false;
    FileNameSet names;
    m_installedSize = GetLicenseFile().FileSize() + GetInfoFile().FileSize();
    for (unsigned i = 0; i < m_config.FileCount; ++i) {
        if (!m_archive->GetEntry((int)i + 1, m_files[i])) return false;
        // One package, one form of text: an entry whose bit 11 differs from the record's
        // was not written so.
        if ((m_files[i].flags & ZIP_FLAG_UTF8) != (m_recordFlags & ZIP_FLAG_UTF8)) return false;
        // Every part a plain name: nothing lands outside the destination.
        if (CheckEntryPath(m_files[i].name) != FILE_NAME_OK) return false;
        if (names.Add(m_files[i].name) >= 0) return false;
        if (verifyEntries && !m_archive->VerifyEntry(m_files[i].index)) return false;
        m_installedSize += m_files[i].uncompressedSize;
    }
    return true;
}

Package::TextFile Package::TextFileOf(const RecordSpan& span) const {
    TextFile file = {m_record ? m_record + span.offset : 0, m_record ? span.length : 0,
                     m_record && span.length && (m_recordFlags & ZIP_FLAG_UTF8)};
    return file;
}

ArchiveReader::ExtractResult Package::ExtractFile(unsigned i, const String& path,
                                                  DWORD* error,
                                                  ExtractObserver* observer) const {
    return m_archive->ExtractToFile(m_files[i].index, path, error, observer);
}

bool Package::ReadFileStart(unsigned i, void* buffer, unsigned& length) const {
    return m_archive->ReadEntryStart(m_files[i].index, buffer, length);
}
