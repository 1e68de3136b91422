#pragma once
#include <windows.h>
#include <tlhelp32.h>

#include "framework/NonCopyable.h"
#include "framework/Scoped.h"
#include "framework/String.h"

// Looks for a running process by its image file name, through whichever of two system
// interfaces the running Windows offers: the Toolhelp snapshot (Windows 95 and 2000 on)
// or, where Kernel32 lacks it (Windows NT 4), ntdll's process list. The entry points are
// looked up at run time so that the installer starts on both.
class ProcessFinder : private NonCopyable {
public:
    enum Listing {
        UseSnapshot,  // the snapshot where Kernel32 has it, else the process list
        SkipSnapshot  // the process list, as on a system without the snapshot
    };

    // The product uses the defaults; tests choose the second way and a smaller first
    // buffer to reach its doubling.
    explicit ProcessFinder(Listing listing = UseSnapshot, DWORD firstBufferSize = 32768);

    // Opens the first process whose image file name equals imageName without regard to
    // case (SYNCHRONIZE and PROCESS_TERMINATE, inheritable) and writes its id (0 when
    // none matched). Returns NULL when none matched, it could not be opened, or the
    // system offers neither listing. The caller closes the handle.
    HANDLE FindProcess(const String& imageName, DWORD* processId);

    // The size the process-list buffer reached in the last walk of ntdll's list, or 0.
    DWORD GetLastBufferSize() const { return m_lastBufferSize; }

private:
    typedef HANDLE(WINAPI* CreateSnapshotFunction)(DWORD, DWORD);
    typedef BOOL(WINAPI* ProcessWalkFunction)(HANDLE, PROCESSENTRY32W*);
    typedef LONG(WINAPI* QuerySystemInformationFunction)(ULONG, PVOID, ULONG, PULONG);

    HANDLE FindInSnapshot(const String& imageName, DWORD* processId);
    HANDLE FindInSystemInformation(const String& imageName, DWORD* processId);

    ScopedLibrary m_ntdll;
    ScopedLibrary m_kernel32;
    CreateSnapshotFunction m_createToolhelp32Snapshot;
    ProcessWalkFunction m_process32First;
    ProcessWalkFunction m_process32Next;
    QuerySystemInformationFunction m_zwQuerySystemInformation;
    DWORD m_firstBufferSize;
    DWORD m_lastBufferSize;
};

// True when the file-name part of exePath (after its last backslash) equals imageName
// without regard to case. Windows 9x snapshots give full paths, NT ones bare names.
bool IsImageNamed(const String& exePath, const String& imageName);

// The program-wide finder, constructed during static initialisation.
extern ProcessFinder g_processFinder;
