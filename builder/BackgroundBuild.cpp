/*
 * Runs a builder's Build on a worker thread while another thread polls its progress. Start hands
 * the builder over, and Run registers this object to receive the progress calls, stores the result
 * and then sets the end event. The snapshot and the cancel flag are shared under one mutex; the
 * result is not, so Finish joins the thread before reading it.
 */
#include "BackgroundBuild.h"

BackgroundBuild::BackgroundBuild()
    : m_builder(0), m_ended(::CreateEventW(0, TRUE, FALSE, 0)), m_cancel(false) {
    Snapshot none = {0, 0, 0, 0};
    m_progress = none;
}

BackgroundBuild::~BackgroundBuild() { m_thread.Join(); }

bool BackgroundBuild::Start(PackageBuilder& builder) {
    if (!m_ended.IsSet() || !m_mutex.Ready()) return false;
    m_builder = &builder;
    return m_thread.Start(Run, this);
}

void BackgroundBuild::Run(void* self) {
    BackgroundBuild* build = (BackgroundBuild*)self;
    build->m_builder->SetProgress(build);
    build->m_result = build->m_builder->Build();
    // Detached before the event is set, so that whoever sees the end gets back a builder that no
    // longer points here.
    build->m_builder->SetProgress(0);
    ::SetEvent(build->m_ended);
}

BackgroundBuild::Snapshot BackgroundBuild::Progress() const {
    MutexLock locked(m_mutex);
    return m_progress;
}

void BackgroundBuild::Cancel() {
    MutexLock locked(m_mutex);
    m_cancel = true;
}

bool BackgroundBuild::IsCancelling() const {
    MutexLock locked(m_mutex);
    return m_cancel;
}

BuildResult BackgroundBuild::Finish() {
    m_thread.Join();
    return m_result;
}

void BackgroundBuild::BuildStarted(unsigned files, uint64_t bytes) {
    MutexLock locked(m_mutex);
    m_progress.totalFiles = files;
    m_progress.totalBytes = bytes;
}

void BackgroundBuild::BytesDone(unsigned files, uint64_t bytes) {
    MutexLock locked(m_mutex);
    m_progress.files = files;
    m_progress.bytes = bytes;
}

bool BackgroundBuild::StopRequested() { return IsCancelling(); }
