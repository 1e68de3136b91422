/*
 * Installs a package straight from its reader: the license and information texts first, then the
 * shipped archive entries one after the other. Each entry passes a name check and a path length
 * check before it is extracted, and its shortcuts and COM registration follow in the same pass of
 * the loop. A refused entry or a failed write becomes a line in the InstallReport and the loop
 * goes on with the next entry. The choices, the destination and the archive are members of
 * PackageReader, which must be filled before RunInstallation is called.
 */
#include <windows.h>
#include <objbase.h>

#include "runtime/install/Shortcut.h"
#include "runtime/reader/PackageReader.h"

namespace {

enum {
    CSIDL_DESKTOP_FOLDER = 0,
    CSIDL_PROGRAMS_FOLDER = 2,
    CSIDL_STARTUP_FOLDER = 7,
    // 259 characters, because MAX_PATH (260) also counts the terminating NUL.
    MAX_TARGET_PATH = MAX_PATH - 1,
};

// Writes whole byte blocks into a new file; a file left incomplete is removed.
bool WriteBytesFile(const String& path, const void* first, unsigned firstSize,
                    const void* second, unsigned secondSize) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, 0, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0, more = 0;
    // The byte counts are compared as well as the results, so a short write counts as incomplete.
    // A first block of size 0 passes as 0 == 0, which is how a text without a mark gets through.
    bool complete = ::WriteFile(file, first, firstSize, &written, 0) && written == firstSize
                 && ::WriteFile(file, second, secondSize, &more, 0) && more == secondSize;
    ::CloseHandle(file);
    // The handle has to be closed first: it was opened without sharing, so the deletion would fail
    // while it is open.
    if (!complete) ::DeleteFileW(path.c_str());
    return complete;
}

// A name from the package is written only as a plain file name in the destination: no
// folder part, no drive, nothing that names the destination or its parent.
bool IsPlainFileName(const String& name) {
    if (name.IsEmpty()) return false;
    // Catches "." and "..", which contain no separator; a name such as ".ini" has another
    // character and passes.
    bool onlyDots = true;
    for (int i = 0; i < name.Length(); ++i) {
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':') return false;
        if (name[i] != '.') onlyDots = false;
    }
    return !onlyDots;
}

// Null means that RunInstallation adds no line to the report.
const char* ExtractFailureReason(ArchiveReader::ExtractResult result) {
    switch (result) {
    case ArchiveReader::NO_SUCH_ENTRY: return "missing from the package";
    case ArchiveReader::PATH_TOO_LONG: return "path longer than 259 characters, not written";
    case ArchiveReader::CANNOT_CREATE: return "could not be replaced (in use or protected)";
    case ArchiveReader::CORRUPT_DATA: return "damaged in the package, not installed";
    case ArchiveReader::WRITE_FAILED: return "could not be written completely, removed";
    default: return 0;
    }
}

}  // namespace

bool PackageReader::WriteTextFile(const String& path, const RecordSpan& span) const {
    static const unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
    // A size of 0 leaves the mark out, so the file starts directly with the bytes of the span in
    // the record.
    return WriteBytesFile(path, kUtf8Mark, m_utf8Texts ? sizeof kUtf8Mark : 0,
                          m_record + span.offset, span.length);
}

void PackageReader::RunInstallation(InstallReport& report) {
    if (!m_licenseText.IsEmpty() && !WriteTextFile(m_destination + "\\license.txt", m_textSpans.license))
        report.Add("license.txt", "could not be written");
    if (!m_infoText.IsEmpty() && !WriteTextFile(m_destination + "\\info.txt", m_textSpans.info))
        report.Add("info.txt", "could not be written");

    unsigned last = ShippedEntryLimit();
    // Entries are numbered from 1 here and `last` is included.
    for (unsigned i = 1; i <= last; ++i) {
        ArchiveEntry entry;
        if (!m_archive->GetEntry((int)i, entry)) {
            report.Add(String::Format("file %u", i), "unreadable in the package");
            continue;
        }
        if (!IsPlainFileName(entry.name)) {
            report.Add(entry.name.IsEmpty() ? String("(no name)") : entry.name,
                       "not a plain file name, not written");
            continue;
        }
        // The destination ends with a backslash; the doubled one reads as one.
        String folder = m_destination + "\\";
        String path = folder + entry.name;
        if (path.Length() > MAX_TARGET_PATH) {
            report.Add(entry.name, ExtractFailureReason(ArchiveReader::PATH_TOO_LONG));
            continue;
        }
        String fileName(entry.name);
        // The last dot splits the name: "tool.v2.exe" gives the base name "tool.v2" and the
        // extension ".exe". Without a dot the extension stays empty and matches none of the tests
        // below.
        int dot = fileName.ReverseFind('.');
        String baseName = dot >= 0 ? fileName.Left(dot) : fileName;
        String extension = dot >= 0 ? fileName.Mid(dot) : String();

        // The archive joins this folder with the entry's name, so it must be set before
        // ExtractToFile.
        m_archive->SetBaseFolder(folder);
        const char* failure = ExtractFailureReason(m_archive->ExtractToFile(entry.index, entry.name));
        if (failure) report.Add(entry.name, failure);

        HRESULT com = ::CoInitialize(0);
        if (fileName.EqualsNoCase(m_exeName)) {
            if (m_desktopShortcut)
                CreateShortcut(path, baseName, folder, baseName, CSIDL_DESKTOP_FOLDER);
            if (m_startupShortcut)
                CreateShortcut(path, baseName, folder, baseName, CSIDL_STARTUP_FOLDER);
        }
        if (extension.EqualsNoCase(".exe") && m_startMenuShortcut)
            CreateShortcut(path, m_productName + "\\" + baseName, folder, baseName,
                           CSIDL_PROGRAMS_FOLDER);
        // Only a successful CoInitialize may be balanced, and that includes S_FALSE, for COM
        // already initialized on this thread.
        if (SUCCEEDED(com)) ::CoUninitialize();

        if (extension.EqualsNoCase(".dll") || extension.EqualsNoCase(".ocx"))
            RegisterComServer(path);
    }
    // The test also protects the unsigned subtraction from wrapping: 5 files with a limit of 3 are
    // reported as "2 files".
    if (m_fileCount > last)
        report.Add(String::Format("%u files", m_fileCount - last),
                   "missing from the package");
}
