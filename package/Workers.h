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

// A counting semaphore.
class Semaphore : NonCopyable {
public:
    explicit Semaphore(unsigned initial);
    ~Semaphore();
    bool Ready() const { return m_state != 0; }
    void Post(unsigned count = 1);
    void Wait();

private:
    void* m_state;
};

// One thread running body(argument). The owner joins it before it goes.
class WorkerThread : NonCopyable {
public:
    typedef void (*Body)(void* argument);

    WorkerThread() : m_state(0) {}
    ~WorkerThread() { Join(); }
    bool Start(Body body, void* argument);
    // Waits for the thread's end; does nothing when none was started.
    void Join();

private:
    void* m_state;
};
