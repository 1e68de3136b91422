/*
 * Counts the usable processors and builds the mutex, the counting semaphore and the worker thread
 * on pthreads. Each object keeps its pthread state on the heap behind an untyped pointer. The
 * semaphore is a count guarded by a mutex: Post raises it and wakes waiters, the waits sleep until
 * it is above zero and take one. A new thread enters through RunThread, which calls the object's
 * Run; Join waits for its end and frees the handle.
 */
#include "package/Workers.h"

#include <errno.h>
#include <pthread.h>
#include <time.h>
#include <sched.h>
#include <unistd.h>
#include <new>

unsigned ProcessorCount() {
    // The affinity set follows a restriction of the process (taskset, a container's
    // cpuset); the online count is the fallback.
    cpu_set_t set;
    // The call fails when the kernel's mask is larger than cpu_set_t, so a very large machine gets
    // the online count instead.
    int count = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
    if (count <= 0) count = (int)sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure; the caller still gets at least 1.
    return count > 0 ? (unsigned)count : 1;
}

Mutex::Mutex() : m_state(new (std::nothrow) pthread_mutex_t) {
    // A mutex that could not be initialised is freed and the pointer nulled, so the destructor
    // never destroys one that was not set up.
    if (m_state && pthread_mutex_init((pthread_mutex_t*)m_state, 0) != 0) {
        delete (pthread_mutex_t*)m_state;
        m_state = 0;
    }
}

Mutex::~Mutex() {
    if (!m_state) return;
    pthread_mutex_destroy((pthread_mutex_t*)m_state);
    delete (pthread_mutex_t*)m_state;
}

void Mutex::Lock() { pthread_mutex_lock((pthread_mutex_t*)m_state); }
void Mutex::Unlock() { pthread_mutex_unlock((pthread_mutex_t*)m_state); }

namespace {

// A mutex and a condition over a count: POSIX's unnamed semaphores are missing on some
// systems, these two are everywhere.
struct SemaphoreState {
    pthread_mutex_t mutex;
    pthread_cond_t posted;
    unsigned count;
};

}  // namespace

Semaphore::Semaphore(unsigned initial) : m_state(0) {
    SemaphoreState* state = new (std::nothrow) SemaphoreState;
    if (!state) return;
    if (pthread_mutex_init(&state->mutex, 0) != 0) {
        delete state;
        return;
    }
    // Timed waits count on the monotonic clock: a change of the system's time leaves
    // them as long as they were.
    pthread_condattr_t attributes;
    bool initialised = pthread_condattr_init(&attributes) == 0;
    if (initialised) {
        initialised = pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC) == 0
                   && pthread_cond_init(&state->posted, &attributes) == 0;
        // The attributes are needed only while the condition is made, so they go whether that
        // worked or not.
        pthread_condattr_destroy(&attributes);
    }
    // On each way here the condition does not exist, so only the mutex and the memory are undone.
    if (!initialised) {
        pthread_mutex_destroy(&state->mutex);
        delete state;
        return;
    }
    state->count = initial;
    // Set last: a non-null m_state means that mutex, condition and count are all ready, which the
    // destructor relies on.
    m_state = state;
}

Semaphore::~Semaphore() {
    SemaphoreState* state = (SemaphoreState*)m_state;
    if (!state) return;
    pthread_cond_destroy(&state->posted);
    pthread_mutex_destroy(&state->mutex);
    delete state;
}

void Semaphore::Post(unsigned count) {
    SemaphoreState* state = (SemaphoreState*)m_state;
    pthread_mutex_lock(&state->mutex);
    state->count += count;
    // One unit serves one waiter, so one is woken. A larger post wakes all of them, and those that
    // find the count used up sleep again.
    if (count == 1) pthread_cond_signal(&state->posted);
    else pthread_cond_broadcast(&state->posted);
    pthread_mutex_unlock(&state->mutex);
}

void Semaphore::Wait() {
    SemaphoreState* state = (SemaphoreState*)m_state;
    // The wait gives up the mutex while it sleeps and holds it again on return. The count is
    // tested anew each time, since a wake-up may be spurious or another thread may have taken the
    // unit first.
    pthread_mutex_lock(&state->mutex);
    while (state->count == 0) pthread_cond_wait(&state->posted, &state->mutex);
    --state->count;
    pthread_mutex_unlock(&state->mutex);
}

bool Semaphore::TimedWait(unsigned milliseconds) {
    SemaphoreState* state = (SemaphoreState*)m_state;
    // The deadline is a point in time, not a length, so waking early and waiting again does not
    // prolong the wait. Its clock must be the one set for the condition.
    timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += (long)(milliseconds % 1000) * 1000000;
    // Both parts are below a second, so one carry is enough: 1500 ms from 10.7 s gives 11 s and
    // 1,200,000,000 ns, which becomes 12 s and 200,000,000 ns.
    if (until.tv_nsec >= 1000000000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000;
    }
    pthread_mutex_lock(&state->mutex);
    bool timedOut = false;
    while (state->count == 0 && !timedOut)
        timedOut = pthread_cond_timedwait(&state->posted, &state->mutex, &until) == ETIMEDOUT;
    // The count decides, not the time-out: a unit posted just as the time ran out is still taken.
    bool posted = state->count > 0;
    if (posted) --state->count;
    pthread_mutex_unlock(&state->mutex);
    return posted;
}

static void* RunThread(void* thread) {
    ((WorkerThread*)thread)->Run();
    return 0;
}

bool WorkerThread::StartSystemThread() {
    pthread_t* thread = new (std::nothrow) pthread_t;
    if (!thread || pthread_create(thread, 0, RunThread, this) != 0) {
        delete thread;
        return false;
    }
    // The new thread may already be in Run before this line, so Run must not depend on m_handle.
    m_handle = thread;
    return true;
}

void WorkerThread::Join() {
    if (!m_handle) return;
    pthread_join(*(pthread_t*)m_handle, 0);
    delete (pthread_t*)m_handle;
    // A second Join finds no handle and returns at once; joining a thread twice is undefined.
    m_handle = 0;
}
