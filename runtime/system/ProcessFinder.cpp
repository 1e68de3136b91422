/*
 * Finds a process by image name and opens it, using one of two listings chosen once in the
 * constructor. The constructor resolves the entry points and keeps the libraries loaded in
 * members, because the function pointers are valid only as long as they are. FindProcess then goes
 * by which pointers are set: the snapshot walk needs all three of its functions, and ntdll's list
 * is used otherwise. Both walks stop at the first match and hand its id to OpenFoundProcess.
 */
#include "runtime/system/ProcessFinder.h"

ProcessFinder g_processFinder;

namespace {

const DWORD kProcessAccess = SYNCHRONIZE | PROCESS_TERMINATE;
const ULONG kSystemProcessInformation = 5;
const LONG kStatusInfoLengthMismatch = (LONG)0xC0000004;
// The ANSI record of the snapshot functions, as every Windows version knows it.
const DWORD kProcessEntrySize = 556;

// The leading fields of ntdll's per-process record on 32-bit Windows; the thread
// records that follow each one are not needed.
struct SystemProcessRecord {
    ULONG nextEntryOffset;
    ULONG numberOfThreads;
    LARGE_INTEGER reserved[3];
    LARGE_INTEGER createTime;
    LARGE_INTEGER userTime;
    LARGE_INTEGER kernelTime;
    USHORT imageNameLength;  // in bytes
    USHORT imageNameMaximumLength;
    const WCHAR* imageName;
    LONG basePriority;
    HANDLE uniqueProcessId;
};

static_assert(sizeof(PROCESSENTRY32W) == kProcessEntrySize, "wide snapshot record");
// The two ULONGs take 8 bytes, the six LARGE_INTEGERs 48 and the two USHORTs 4, which puts the
// name pointer at 60; basePriority at 64 then puts the id at 68.
static_assert(__builtin_offsetof(SystemProcessRecord, imageName) == 60, "record layout");
static_assert(__builtin_offsetof(SystemProcessRecord, uniqueProcessId) == 68,
              "record layout");

// The id is written before the open is tried, so a NULL handle with a nonzero id means that a
// process matched but could not be opened.
HANDLE OpenFoundProcess(DWORD id, DWORD* processId) {
    if (processId)
        *processId = id;
    return OpenProcess(kProcessAccess, TRUE, id);
}

}  // namespace

bool IsImageNamed(const String& exePath, const String& imageName) {
    // For "C:\WINDOWS\SETUP.EXE" the last backslash is at 10, so the comparison starts at 11 with
    // "SETUP.EXE". A bare name relies on ReverseFind giving -1, which starts it at 0.
    return exePath.Mid(exePath.ReverseFind('\\') + 1).EqualsNoCase(imageName);
}

ProcessFinder::ProcessFinder(Listing listing, DWORD firstBufferSize)
    : m_createToolhelp32Snapshot(NULL),
      m_process32First(NULL), m_process32Next(NULL), m_zwQuerySystemInformation(NULL),
      m_firstBufferSize(firstBufferSize), m_lastBufferSize(0) {
    m_kernel32.Attach(LoadLibraryExW(L"Kernel32", 0, 0));
    if (!m_kernel32.IsSet())
        return;
    if (listing == UseSnapshot) {
        m_createToolhelp32Snapshot = (CreateSnapshotFunction)GetProcAddress(
            m_kernel32, "CreateToolhelp32Snapshot");
        m_process32First = (ProcessWalkFunction)GetProcAddress(m_kernel32, "Process32FirstW");
        m_process32Next = (ProcessWalkFunction)GetProcAddress(m_kernel32, "Process32NextW");
    }
    // With a complete snapshot set ntdll is not loaded; SkipSnapshot leaves the three pointers
    // NULL and so gets past this test.
    if (m_createToolhelp32Snapshot && m_process32First && m_process32Next)
        return;
    m_ntdll.Attach(LoadLibraryExW(L"ntdll.dll", 0, 0));
    if (!m_ntdll.IsSet())
        return;
    m_zwQuerySystemInformation = (QuerySystemInformationFunction)GetProcAddress(
        m_ntdll, "ZwQuerySystemInformation");
}

HANDLE ProcessFinder::FindProcess(const String& imageName, DWORD* processId) {
    if (processId)
        *processId = 0;
    if (!m_kernel32.IsSet())
        return NULL;
    if (m_createToolhelp32Snapshot && m_process32First && m_process32Next)
        return FindInSnapshot(imageName, processId);
    if (m_zwQuerySystemInformation)
        return FindInSystemInformation(imageName, processId);
    return NULL;
}

HANDLE ProcessFinder::FindInSnapshot(const String& imageName, DWORD* processId) {
    ScopedHandle snapshot(m_createToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.IsSet())
        return NULL;
    HANDLE process = NULL;
    PROCESSENTRY32W entry;
    // Process32FirstW checks this size and fails if it is not set beforehand.
    entry.dwSize = kProcessEntrySize;
    for (BOOL more = m_process32First(snapshot, &entry); more;
         more = m_process32Next(snapshot, &entry)) {
        if (IsImageNamed(entry.szExeFile, imageName)) {
            process = OpenFoundProcess(entry.th32ProcessID, processId);
            // The search ends here even when the open failed; a later process of the same name is
            // not tried.
            break;
        }
    }
    return process;
}

HANDLE ProcessFinder::FindInSystemInformation(const String& imageName, DWORD* processId) {
    // The list grows between two calls; the buffer doubles until it takes it whole.
    DWORD size = m_firstBufferSize;
    unsigned char* buffer;
    LONG status;
    for (;;) {
        m_lastBufferSize = size;
        buffer = new unsigned char[size];
        if (!buffer)
            return NULL;
        status = m_zwQuerySystemInformation(kSystemProcessInformation, buffer, size, NULL);
        // Only a too small buffer repeats the loop, for example 32768, 65536, 131072; any other
        // status leaves it with the buffer still to be freed.
        if (status != kStatusInfoLengthMismatch)
            break;
        delete[] buffer;
        size *= 2;
    }
    if (status < 0) {
        delete[] buffer;
        return NULL;
    }

    HANDLE process = NULL;
    const char* at = (const char*)buffer;
    for (;;) {
        const SystemProcessRecord* record = (const SystemProcessRecord*)at;
        // The first record, the idle process, has no name.
        int length = record->imageName ? record->imageNameLength / 2 : 0;
        // The name is counted, not taken as terminated: 18 bytes are 9 characters. It lies in the
        // same buffer, which must therefore outlive the comparison.
        if (length && String::EqualNoCase(record->imageName, length, imageName.c_str(),
                                          imageName.Length())) {
            process = OpenFoundProcess((DWORD)(ULONG_PTR)record->uniqueProcessId, processId);
            break;
        }
        if (record->nextEntryOffset == 0)
            break;
        // The offset counts from the current record, not from the start of the buffer.
        at += record->nextEntryOffset;
    }
    delete[] buffer;
    return process;
}
