#pragma once
#include "framework/NonCopyable.h"

// The few thread primitives the package's compression needs. Two forms: win32/Workers.cpp
// over Win32 threads, critical sections and semaphores (available since Windows 2000, so
// the builder keeps running where it ran), and posix/Workers.cpp over POSIX threads.

// The processors this process may run on; at least 1.
unsigned ProcessorCount();

class Mutex : NonCopyable {
public:
    Mutex();
    ~Mutex();
    bool Ready() const { return m_state != 0; }
    void Lock();
    void Unlock();

private:
    void* m_state;
};

// Holds a mutex for one block.
class MutexLock : NonCopyable {
public:
    explicit MutexLock(Mutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~MutexLock() { m_mutex.Unlock(); }

private:
    Mutex& m_mutex;
};

// A counting semaphore.
class Semaphore : NonCopyable {
public:
    explicit Semaphore(unsigned initial);
    ~Semaphore();
    bool Ready() const { return m_state != 0; }
    void Post(unsigned count = 1);
    void Wait();
    // False when `milliseconds` passed without a post.
    bool TimedWait(unsigned milliseconds);

private:
    void* m_state;
};

// One thread running body(argument). The owner joins it before it goes, and keeps the
// object where it is meanwhile: the thread reads its body from it.
class WorkerThread : NonCopyable {
public:
    typedef void (*Body)(void* argument);

    WorkerThread() : m_body(0), m_argument(0), m_handle(0) {}
    ~WorkerThread() { Join(); }
    bool Start(Body body, void* argument) {
        if (m_handle) return false;
        m_body = body;
        m_argument = argument;
        return StartSystemThread();
    }
    // Waits for the thread's end; does nothing when none was started.
    void Join();
    // What the new thread runs.
    void Run() { m_body(m_argument); }

private:
    bool StartSystemThread();

    Body m_body;
    void* m_argument;
    void* m_handle;
};
