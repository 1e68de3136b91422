#include "runtime/install/ProcessFinder.h"
#include "runtime/reader/PackageReader.h"

bool PackageReader::CheckRunningPrograms() { return CheckRunningPrograms(g_processFinder); }

// The product's programs are its shipped ".exe" files; a process counts when its image
// name is one of theirs, whatever folder it was started from.
bool PackageReader::CheckRunningPrograms(ProcessFinder& finder) {
    if (!m_archive) return false;
    unsigned last = ShippedEntryLimit();
    for (unsigned i = 1; i <= last; ++i) {
        ArchiveEntry entry;
        if (!m_archive->GetEntry((int)i, entry)) continue;
        int dot = entry.name.ReverseFind('.');
        if (dot < 0 || !entry.name.Mid(dot).EqualsNoCase(".exe")) continue;
        DWORD processId = 0;
        HANDLE process = finder.FindProcess(entry.name, &processId);
        if (process) {
            ::CloseHandle(process);
            return true;
        }
    }
    return false;
}
