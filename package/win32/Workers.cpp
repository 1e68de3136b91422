#include "package/Workers.h"

#include <windows.h>
#include <new>

unsigned ProcessorCount() {
    // The affinity mask follows a restriction of the process (start /affinity); the
    // system's count is the fallback.
    DWORD_PTR process = 0, system = 0;
    unsigned count = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system))
        for (; process; process &= process - 1) ++count;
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

void Mutex::Lock() { ::EnterCriticalSection((CRITICAL_SECTION*)m_state); }
void Mutex::Unlock() { ::LeaveCriticalSection((CRITICAL_SECTION*)m_state); }

Semaphore::Semaphore(unsigned initial)
    : m_state(::CreateSemaphoreA(0, (LONG)initial, 0x7FFFFFFF, 0)) {}

Semaphore::~Semaphore() {
    if (m_state) ::CloseHandle((HANDLE)m_state);
}

void Semaphore::Post(unsigned count) { ::ReleaseSemaphore((HANDLE)m_state, (LONG)count, 0); }
void Semaphore::Wait() { ::WaitForSingleObject((HANDLE)m_state, INFINITE); }

namespace {

struct ThreadStart {
    WorkerThread::Body body;
    void* argument;
};

DWORD WINAPI RunThread(void* start) {
    ThreadStart* what = (ThreadStart*)start;
    what->body(what->argument);
    return 0;
}

struct ThreadState {
    ThreadStart start;
    HANDLE handle;
};

}  // namespace

bool WorkerThread::Start(Body body, void* argument) {
    if (m_state) return false;
    ThreadState* state = new (std::nothrow) ThreadState;
    if (!state) return false;
    state->start.body = body;
    state->start.argument = argument;
    // Compression needs little stack: zlib keeps its state on the heap.
    state->handle = ::CreateThread(0, 256 * 1024, RunThread, &state->start,
                                   STACK_SIZE_PARAM_IS_A_RESERVATION, 0);
    if (!state->handle) {
        delete state;
        return false;
    }
    m_state = state;
    return true;
}

void WorkerThread::Join() {
    ThreadState* state = (ThreadState*)m_state;
    if (!state) return;
    ::WaitForSingleObject(state->handle, INFINITE);
    ::CloseHandle(state->handle);
    delete state;
    m_state = 0;
}
