#include <string.h>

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
        const char* extension = strrchr(entry.name, '.');
        if (!extension || ::lstrcmpiA(extension, ".exe") != 0) continue;
        DWORD processId = 0;
        HANDLE process = finder.FindProcess(entry.name, &processId);
        if (process) {
            ::CloseHandle(process);
            return true;
        }
    }
    return false;
}
