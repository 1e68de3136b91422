#pragma once
#include <windows.h>

#include "framework/Scoped.h"
#include "package/PackageBuilder.h"
#include "package/Workers.h"

// One build on a thread of its own, so that the window that started it stays responsive.
// The build tells its progress here; the window's thread reads it and may ask the build
// to stop. The builder is the build's alone until Finish.
class BackgroundBuild : private BuildProgress {
public:
    struct Snapshot {
        unsigned files, totalFiles;
        uint64_t bytes, totalBytes;
    };

    BackgroundBuild();
    ~BackgroundBuild();

    // False when the thread could not start; the build has then not run.
    bool Start(PackageBuilder& builder);
    // Signalled once the build has ended.
    HANDLE EndedEvent() const { return m_ended; }
    bool HasEnded() const { return ::WaitForSingleObject(m_ended, 0) == WAIT_OBJECT_0; }
    Snapshot Progress() const;
    // Asks the build to stop at its next piece; it then fails with BUILD_CANCELLED.
    void Cancel();
    bool IsCancelling() const;
    // Waits for the end and gives the build's result.
    BuildResult Finish();

private:
    static void Run(void* self);
    void BuildStarted(unsigned files, uint64_t bytes);
    void BytesDone(unsigned files, uint64_t bytes);
    void FileAdded(const String&, const String&, uint64_t) {}
    bool StopRequested();

    PackageBuilder* m_builder;
    BuildResult m_result;
    WorkerThread m_thread;
    ScopedHandle m_ended;
    mutable Mutex m_mutex;   // guards the progress and the cancel flag
    Snapshot m_progress;
    bool m_cancel;
};
