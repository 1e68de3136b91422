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
    build->m_builder->SetProgress(0);
    ::SetEvent(build->m_ended);
}

BackgroundBuild::Snapshot BackgroundBuild::Progress() const {
    m_mutex.Lock();
    Snapshot progress = m_progress;
    m_mutex.Unlock();
    return progress;
}

void BackgroundBuild::Cancel() {
    m_mutex.Lock();
    m_cancel = true;
    m_mutex.Unlock();
}

bool BackgroundBuild::IsCancelling() const {
    m_mutex.Lock();
    bool cancel = m_cancel;
    m_mutex.Unlock();
    return cancel;
}

BuildResult BackgroundBuild::Finish() {
    m_thread.Join();
    return m_result;
}

void BackgroundBuild::BuildStarted(unsigned files, uint64_t bytes) {
    m_mutex.Lock();
    m_progress.totalFiles = files;
    m_progress.totalBytes = bytes;
    m_mutex.Unlock();
}

void BackgroundBuild::BytesDone(unsigned files, uint64_t bytes) {
    m_mutex.Lock();
    m_progress.files = files;
    m_progress.bytes = bytes;
    m_mutex.Unlock();
}

bool BackgroundBuild::StopRequested() { return IsCancelling(); }
