/*
 * Counts the usable processors and maps the mutex to a critical section, the semaphore to a kernel
 * semaphore and the worker thread to a system thread. RunThread leads the new thread into the
 * object's Run, and Join waits for its end and closes the handle.
 */
#include "package/Workers.h"

#include <windows.h>
#include <new>

unsigned ProcessorCount() {
    // The affinity mask follows a restriction of the process (start /affinity); the
    // system's count is the fallback.
    DWORD_PTR process = 0, system = 0;
    // Each step of the loop clears the lowest set bit, so it runs once per processor: 1011 becomes
    // 1010, 1000, then 0, which counts 3.
    unsigned count = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system))
        for (; process; process &= process - 1) ++count;
    // Reached both when the call fails and when it gives an empty mask.
    if (count == 0) {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        count = info.dwNumberOfProcessors;
    }
    return count ? count : 1;
}

Mutex::Mutex() : m_state(new (std::nothrow) CRITICAL_SECTION) {
    if (m_state) ::InitializeCriticalSection((CRITICAL_SECTION*)m_state);
}

Mutex::~Mutex() {
    if (!m_state) return;
    ::DeleteCriticalSection((CRITICAL_SECTION*)m_state);
    delete (CRITICAL_SECTION*)m_state;
}

// The owning thread may enter a critical section again, with one Unlock for each Lock. A default
// pthread mutex does not allow that, so shared code must not rely on it.
void Mutex::Lock() { ::EnterCriticalSection((CRITICAL_SECTION*)m_state); }
void Mutex::Unlock() { ::LeaveCriticalSection((CRITICAL_SECTION*)m_state); }

// The maximum is the largest LONG, so in practice only the initial count and the posts set the
// number of units.
Semaphore::Semaphore(unsigned initial)
    : m_state(::CreateSemaphoreW(0, (LONG)initial, 0x7FFFFFFF, 0)) {}

Semaphore::~Semaphore() {
    if (m_state) ::CloseHandle((HANDLE)m_state);
}

void Semaphore::Post(unsigned count) { ::ReleaseSemaphore((HANDLE)m_state, (LONG)count, 0); }
void Semaphore::Wait() { ::WaitForSingleObject((HANDLE)m_state, INFINITE); }
bool Semaphore::TimedWait(unsigned milliseconds) {
    // Only a unit taken gives true; a time-out and a failed wait both give false.
    return ::WaitForSingleObject((HANDLE)m_state, milliseconds) == WAIT_OBJECT_0;
}

static DWORD WINAPI RunThread(void* thread) {
    ((WorkerThread*)thread)->Run();
    return 0;
}

bool WorkerThread::StartSystemThread() {
    // Compression needs little stack: zlib keeps its state on the heap.
    m_handle = ::CreateThread(0, 256 * 1024, RunThread, this, STACK_SIZE_PARAM_IS_A_RESERVATION, 0);
    // A failed start leaves 0 in m_handle, for which Join does nothing.
    return m_handle != 0;
}

void WorkerThread::Join() {
    if (!m_handle) return;
    ::WaitForSingleObject((HANDLE)m_handle, INFINITE);
    ::CloseHandle((HANDLE)m_handle);
    m_handle = 0;
}
