#pragma once
#include <windows.h>

#include "framework/NonCopyable.h"
#include "framework/String.h"
#include "runtime/reader/ArchiveEntry.h"
#include "runtime/reader/ArchiveReader.h"
#include "package/PackageConfig.h"

// Told how far the check of a large package has come, in bytes of `total`.
class PackageCheckProgress {
public:
    virtual void Checked(uint64_t done, uint64_t total) = 0;

protected:
    ~PackageCheckProgress() {}
};

// The installer's package, read once from its own executable and not changed afterwards:
// the values of the configuration record and the shipped files (entries 1 to FileCount).
// Who installs, and what the user chose, live elsewhere.
class Package : private NonCopyable {
public:
    Package();
    ~Package();

    // Finds the package of the resource module (its resource IDR_EXE/130, or the data
    // after its image that IDR_EXE/131 locates), opens the archive where it lies and
    // reads the record and the shipped files' entries. False, keeping nothing, when
    // there is no package or it cannot be read. `progress`, when given, hears how the
    // check of an appended package goes.
    bool Open(PackageCheckProgress* progress = 0);

    // Where the installer's image ends when its package was appended after it (the
    // uninstaller is that image alone), else 0.
    uint64_t GetAppendedAt() const { return m_appendedAt; }

    const String& GetProductName() const { return m_config.ProductName; }
    // The product's main program: ProductName followed by ".exe".
    const String& GetExeName() const { return m_exeName; }
    // The caption, or the address where the record gives only that.
    const String& GetWebCaption() const { return m_config.WebCaption; }
    const String& GetWebUrl() const { return m_config.WebUrl; }
    const String& GetLicenseText() const { return m_config.LicenseText; }
    const String& GetInfoText() const { return m_config.InfoText; }
    int GetTargetOsMask() const { return m_config.TargetOsMask; }

    // What license.txt or info.txt receives: the record's own bytes of the text (as it
    // was built, whatever code page that was, in a package without bit 11), after a
    // UTF-8 byte-order mark in a package of UTF-8 texts, so that every Notepad reads it.
    struct TextFile {
        const unsigned char* bytes;
        unsigned size;
        bool utf8Mark;
        // The file's size: the bytes and the mark before them.
        unsigned FileSize() const { return size + (utf8Mark ? 3 : 0); }
    };
    TextFile GetLicenseFile() const { return TextFileOf(m_textSpans.license); }
    TextFile GetInfoFile() const { return TextFileOf(m_textSpans.info); }

    // The shipped files and empty folders, in archive order; a name is a path below the
    // destination, "\" between its parts.
    unsigned GetFileCount() const { return m_config.FileCount; }
    const ArchiveEntry& GetFile(unsigned i) const { return m_files[i]; }
    // What an installation writes: the shipped files' uncompressed sizes and the texts.
    unsigned long long GetInstalledSize() const { return m_installedSize; }

    // Writes shipped file i to `path` (see ArchiveReader::ExtractToFile).
    ArchiveReader::ExtractResult ExtractFile(unsigned i, const String& path, DWORD* error,
                                             ExtractObserver* observer = 0) const;
    // Inflates the first bytes of shipped file i (see ArchiveReader::ReadEntryStart).
    bool ReadFileStart(unsigned i, void* buffer, unsigned& length) const;

private:
    void Close();
    bool OpenResource(HMODULE module, HRSRC resource);
    bool OpenAppended(HMODULE module, HRSRC location, PackageCheckProgress* progress);
    bool ReadRecord();
    bool ReadFiles(bool verifyEntries);
    TextFile TextFileOf(const RecordSpan& span) const;

    ArchiveReader* m_archive;
    ArchiveEntry* m_files;
    unsigned char* m_record;
    unsigned m_recordFlags;   // entry 0's general-purpose bits: bit 11 for UTF-8 texts
    RecordTextSpans m_textSpans;
    unsigned long long m_installedSize;
    uint64_t m_appendedAt;
    String m_exeName;
    PackageConfig m_config;   // the record's values as read, the caption filled in
};
