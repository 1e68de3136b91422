#include "EntryCompressor.h"

#include <stdlib.h>
#include <zlib.h>
#include <new>

#include "ByteBuffer.h"
#include "DeflateChunk.h"
#include "Workers.h"
#include "XzBlock.h"

bool CompressedEntrySink::PieceDone(uint32_t) { return true; }

namespace {

// An .xz entry goes in blocks, which carry no dictionary from before them.
uint32_t ChunkSize(const CompressionEntry& entry) {
    return entry.xz && !entry.stored ? (uint32_t)XZ_BLOCK_SIZE : (uint32_t)DEFLATE_CHUNK_SIZE;
}

// One chunk of one entry.
struct Job {
    int entry;
    uint64_t offset;
    uint32_t length;
    uint32_t dictionary;   // bytes before the chunk that are read with it
    bool first, last;
};

struct Outcome {
    bool done;
    CompressionResult result;
    uint32_t crc;
    unsigned char* input;      // the dictionary and the chunk as read
    unsigned char* deflated;   // unused for a stored entry, whose chunk goes out as read
    uint32_t deflatedLength;
    bool text;
    ByteBuffer* block;         // the block of an .xz entry, instead of the two above
    uint32_t unpaddedSize;     // the block's, as its stream's index records it
    uint32_t encoded;          // of the chunk's bytes, those its encoder has taken in so far
};

// Blocks of DEFLATE_BLOCK_SIZE bytes, kept for the next chunk when one is done with them:
// fresh memory costs a page fault for every page, and that costs more than the copies.
class BlockPool : NonCopyable {
public:
    BlockPool() : m_free(0) {}
    ~BlockPool() {
        while (m_free) {
            Block* block = m_free;
            m_free = block->next;
            free(block);
        }
    }
    unsigned char* Take() {
        Block* block;
        {
            MutexLock locked(m_mutex);
            block = m_free;
            if (block) m_free = block->next;
        }
        return block ? (unsigned char*)block : (unsigned char*)malloc(DEFLATE_BLOCK_SIZE);
    }
    void Give(unsigned char* bytes) {
        if (!bytes) return;
        Block* block = (Block*)bytes;
        MutexLock locked(m_mutex);
        block->next = m_free;
        m_free = block;
    }
    bool Ready() const { return m_mutex.Ready(); }

private:
    struct Block {
        Block* next;
    };
    Mutex m_mutex;
    Block* m_free;
};

// Chunks held per worker: about one being compressed and one finished, waiting its turn.
const unsigned kChunksInFlightPerWorker = 2;
// How often the calling thread, waiting for an .xz block, tells the sink how far the
// encoders have come: a block is seconds of work.
const unsigned kProgressIntervalMs = 50;
// The most PieceDone is told at once.
const uint64_t kMostToldAtOnce = 0x40000000;

// What the workers share with the calling thread while they run.
struct Coordination {
    Coordination(unsigned workers)
        : slots(workers * kChunksInFlightPerWorker), progress(0), next(0), stopped(false) {}
    bool Ready() const { return mutex.Ready() && slots.Ready() && progress.Ready(); }

    Mutex mutex;
    Semaphore slots;      // chunks that may still be taken while the oldest waits its turn
    Semaphore progress;   // posted once for every chunk finished
    size_t next;          // under mutex, as are the outcomes' done and encoded fields
    bool stopped;         // the workers take no more chunks and abort their encoding
};

class Compression {
public:
    Compression(const CompressionEntry* entries, EntrySource* source, CompressedEntrySink* sink)
        : m_entries(entries), m_source(source), m_sink(sink), m_jobs(0), m_outcomes(0),
          m_jobCount(0), m_shared(0), m_delivered(0), m_told(0), m_entryCrc(0) {}
    ~Compression();

    bool Plan(int count);
    CompressionResult Run(unsigned workers, int* failedEntry);

    // An encoder's progress in the chunk `job`; false when it is to stop.
    bool Encoded(size_t job, uint32_t encoded);

private:
    static void Work(void* self) { ((Compression*)self)->Work(); }
    void Work();
    void RunJob(size_t job, ChunkDeflater* deflater);
    bool IsXz(size_t job) const;
    CompressionResult WaitFor(size_t job);
    bool Tell(uint64_t done);
    CompressionResult Deliver(size_t job);
    CompressionResult DeliverBlock(const Job& job, const Outcome& out);
    void Release(size_t job);

    const CompressionEntry* m_entries;
    EntrySource* m_source;
    CompressedEntrySink* m_sink;
    Job* m_jobs;
    Outcome* m_outcomes;
    size_t m_jobCount;
    Coordination* m_shared;   // 0 when everything runs on the calling thread
    BlockPool m_blocks;
    uint64_t m_delivered;     // original bytes of the chunks handed on
    uint64_t m_told;          // original bytes told to the sink as done
    uint32_t m_entryCrc;      // of the entry being handed on
    XzIndex m_index;          // of the .xz entry being handed on
};

Compression::~Compression() {
    if (m_outcomes)
        for (size_t i = 0; i < m_jobCount; ++i) Release(i);
    free(m_jobs);
    free(m_outcomes);
}

bool Compression::Plan(int count) {
    size_t jobs = 0;
    for (int e = 0; e < count; ++e) {
        uint64_t size = m_entries[e].readable ? m_entries[e].size : 0;
        jobs += size == 0 ? 1 : (size_t)((size - 1) / ChunkSize(m_entries[e]) + 1);
    }
    m_jobs = (Job*)malloc((jobs + 1) * sizeof(Job));
    m_outcomes = (Outcome*)calloc(jobs + 1, sizeof(Outcome));
    if (!m_jobs || !m_outcomes || !m_blocks.Ready()) return false;
    m_jobCount = jobs;
    Job* job = m_jobs;
    for (int e = 0; e < count; ++e) {
        uint64_t size = m_entries[e].readable ? m_entries[e].size : 0;
        uint32_t chunk = ChunkSize(m_entries[e]);
        bool primed = !m_entries[e].stored && !m_entries[e].xz;
        uint64_t offset = 0;
        do {
            uint64_t rest = size - offset;
            job->entry = e;
            job->offset = offset;
            job->length = rest < chunk ? (uint32_t)rest : chunk;
            job->dictionary = !primed ? 0
                            : offset < DEFLATE_WINDOW ? (uint32_t)offset : (uint32_t)DEFLATE_WINDOW;
            job->first = offset == 0;
            offset += job->length;
            job->last = offset == size;
            ++job;
        } while (offset < size);
    }
    return true;
}

CompressionResult Compression::Run(unsigned workers, int* failedEntry) {
    if (workers > COMPRESSION_MOST_WORKERS) workers = COMPRESSION_MOST_WORKERS;
    if (workers > m_jobCount) workers = (unsigned)m_jobCount;
    Coordination shared(workers >= 1 ? workers : 1);
    WorkerThread threads[COMPRESSION_MOST_WORKERS];
    unsigned started = 0;
    // Even one worker runs on a thread of its own, when there is more than one chunk: this
    // thread meanwhile writes what is done.
    if (workers >= 1 && m_jobCount > 1 && shared.Ready()) {
        m_shared = &shared;
        while (started < workers && threads[started].Start(Work, this)) ++started;
        // Without a single thread of its own the work runs here.
        if (started == 0) m_shared = 0;
    }

    ChunkDeflater* deflater = 0;   // this thread's own, when it compresses
    if (!m_shared) deflater = new (std::nothrow) ChunkDeflater;
    CompressionResult result = COMPRESSION_OK;
    for (size_t j = 0; j < m_jobCount && result == COMPRESSION_OK; ++j) {
        if (m_shared) result = WaitFor(j);
        else RunJob(j, deflater);
        if (result == COMPRESSION_OK) result = Deliver(j);
        if (result != COMPRESSION_OK) *failedEntry = m_jobs[j].entry;
        // A chunk given up while a worker still has it is released after the workers.
        if (result == COMPRESSION_STOPPED && m_shared) break;
        Release(j);
        if (m_shared) m_shared->slots.Post();
    }

    if (m_shared) {
        {
            MutexLock locked(m_shared->mutex);
            m_shared->stopped = true;
        }
        // Wakes the workers that wait for a slot; each passes one on as it leaves.
        m_shared->slots.Post(started);
        for (unsigned i = 0; i < started; ++i) threads[i].Join();
        m_shared = 0;
    }
    delete deflater;
    return result;
}

void Compression::Work() {
    ChunkDeflater deflater;
    for (;;) {
        m_shared->slots.Wait();
        size_t job;
        bool leave;
        {
            MutexLock locked(m_shared->mutex);
            job = m_shared->next;
            leave = m_shared->stopped || job == m_jobCount;
            if (!leave) ++m_shared->next;
        }
        if (leave) {
            m_shared->slots.Post();
            return;
        }
        RunJob(job, &deflater);
        {
            MutexLock locked(m_shared->mutex);
            m_outcomes[job].done = true;
        }
        m_shared->progress.Post();
    }
}

bool Compression::IsXz(size_t job) const {
    const CompressionEntry& entry = m_entries[m_jobs[job].entry];
    return entry.xz && !entry.stored;
}

// Every finished chunk posts once, so a wait ends at the latest when this one is done.
// Meanwhile the sink hears of the bytes the encoders have taken in, this chunk's and
// those of the chunks after it, and may stop the work.
CompressionResult Compression::WaitFor(size_t job) {
    bool xz = IsXz(job);
    for (;;) {
        uint64_t encoded = 0;
        bool done;
        {
            MutexLock locked(m_shared->mutex);
            done = m_outcomes[job].done;
            for (size_t k = job; xz && k < m_shared->next; ++k) encoded += m_outcomes[k].encoded;
        }
        if (done) return COMPRESSION_OK;
        if (!xz) {
            m_shared->progress.Wait();
            continue;
        }
        if (!Tell(m_delivered + encoded)) return COMPRESSION_STOPPED;
        m_shared->progress.TimedWait(kProgressIntervalMs);
    }
}

bool Compression::Encoded(size_t job, uint32_t encoded) {
    // On the calling thread the sink hears of it at once.
    if (!m_shared) return Tell(m_delivered + encoded);
    MutexLock locked(m_shared->mutex);
    m_outcomes[job].encoded = encoded;
    return !m_shared->stopped;
}

// Tells the sink that `done` of the original bytes are done, or as many as it was told
// before when that is more: encoders run ahead of the chunks handed on.
bool Compression::Tell(uint64_t done) {
    for (;;) {
        uint64_t more = done > m_told ? done - m_told : 0;
        if (more > kMostToldAtOnce) more = kMostToldAtOnce;
        m_told += more;
        if (!m_sink->PieceDone((uint32_t)more)) return false;
        if (m_told >= done) return true;
    }
}

// Passes an .xz block's progress on to the compression, from whichever thread encodes it.
class JobProgress : public XzBlockProgress {
public:
    JobProgress(Compression* compression, size_t job) : m_compression(compression), m_job(job) {}
    bool Encoded(uint32_t encoded) { return m_compression->Encoded(m_job, encoded); }

private:
    Compression* m_compression;
    size_t m_job;
};

void Compression::RunJob(size_t index, ChunkDeflater* deflater) {
    const Job& job = m_jobs[index];
    const CompressionEntry& entry = m_entries[job.entry];
    Outcome& out = m_outcomes[index];
    if (!entry.readable) {
        out.result = COMPRESSION_CANNOT_READ;
        return;
    }
    if (entry.xz && !entry.stored) {
        out.block = new (std::nothrow) ByteBuffer;
        JobProgress progress(this, index);
        XzBlockResult encoded = !out.block ? XZ_BLOCK_NO_MEMORY
                              : !job.length ? XZ_BLOCK_OK
                              : EncodeXzBlock(m_source, job.entry, job.offset, job.length,
                                              entry.x86, &progress, *out.block,
                                              &out.unpaddedSize, &out.crc);
        out.result = encoded == XZ_BLOCK_OK ? COMPRESSION_OK
                   : encoded == XZ_BLOCK_UNREADABLE ? COMPRESSION_CANNOT_READ
                   : encoded == XZ_BLOCK_STOPPED ? COMPRESSION_STOPPED
                   : COMPRESSION_NO_MEMORY;
        return;
    }
    out.input = m_blocks.Take();
    if (!entry.stored) out.deflated = m_blocks.Take();
    if (!out.input || (!entry.stored && !out.deflated)) {
        out.result = COMPRESSION_NO_MEMORY;
        return;
    }
    uint32_t total = job.dictionary + job.length;
    if (total && !m_source->Read(job.entry, job.offset - job.dictionary, out.input, total)) {
        out.result = COMPRESSION_CANNOT_READ;
        return;
    }
    const unsigned char* data = out.input + job.dictionary;
    out.crc = (uint32_t)crc32(0, data, job.length);
    if (entry.stored) return;
    if (!deflater || !deflater->Deflate(data, job.dictionary, job.length, job.last, out.deflated,
                                        &out.deflatedLength, &out.text)) {
        out.result = COMPRESSION_NO_MEMORY;
        return;
    }
    // The deflated bytes are all that is still needed.
    m_blocks.Give(out.input);
    out.input = 0;
}

CompressionResult Compression::Deliver(size_t index) {
    const Job& job = m_jobs[index];
    const CompressionEntry& entry = m_entries[job.entry];
    const Outcome& out = m_outcomes[index];
    if (out.result != COMPRESSION_OK) return out.result;
    if (job.first && !m_sink->BeginEntry(job.entry, !entry.stored && out.text))
        return COMPRESSION_STOPPED;
    if (entry.xz && !entry.stored) return DeliverBlock(job, out);
    const unsigned char* bytes = entry.stored ? out.input : out.deflated;
    uint32_t length = entry.stored ? job.length : out.deflatedLength;
    if (length && !m_sink->WriteEntry(bytes, length)) return COMPRESSION_STOPPED;
    m_delivered += job.length;
    if (job.length && !Tell(m_delivered)) return COMPRESSION_STOPPED;
    m_entryCrc = job.first ? out.crc : (uint32_t)crc32_combine(m_entryCrc, out.crc, job.length);
    if (job.last && !m_sink->EndEntry(m_entryCrc, entry.size)) return COMPRESSION_STOPPED;
    return COMPRESSION_OK;
}

// An .xz entry: the stream header before its first block, the index and the footer after
// its last.
CompressionResult Compression::DeliverBlock(const Job& job, const Outcome& out) {
    if (job.first) {
        unsigned char header[XZ_STREAM_HEADER_SIZE];
        XzStreamHeader(header);
        m_index.Clear();
        if (!m_sink->WriteEntry(header, sizeof header)) return COMPRESSION_STOPPED;
    }
    if (job.length) {
        if (!m_sink->WriteEntry(out.block->Data(), (uint32_t)out.block->Size()))
            return COMPRESSION_STOPPED;
        if (!m_index.AddBlock(out.unpaddedSize, job.length)) return COMPRESSION_NO_MEMORY;
        m_entryCrc = job.first ? out.crc : (uint32_t)crc32_combine(m_entryCrc, out.crc, job.length);
        m_delivered += job.length;
        if (!Tell(m_delivered)) return COMPRESSION_STOPPED;
    } else {
        m_entryCrc = 0;
    }
    if (!job.last) return COMPRESSION_OK;
    ByteBuffer end;
    if (!m_index.Finish(end)) return COMPRESSION_NO_MEMORY;
    if (!m_sink->WriteEntry(end.Data(), (uint32_t)end.Size())) return COMPRESSION_STOPPED;
    return m_sink->EndEntry(m_entryCrc, m_entries[job.entry].size) ? COMPRESSION_OK
                                                                  : COMPRESSION_STOPPED;
}

void Compression::Release(size_t index) {
    Outcome& out = m_outcomes[index];
    delete out.block;
    out.block = 0;
    m_blocks.Give(out.input);
    m_blocks.Give(out.deflated);
    out.input = 0;
    out.deflated = 0;
}

}  // namespace

CompressionResult CompressEntries(const CompressionEntry* entries, int count, unsigned workers,
                                  EntrySource* source, CompressedEntrySink* sink,
                                  int* failedEntry) {
    *failedEntry = -1;
    if (count <= 0) return COMPRESSION_OK;
    Compression compression(entries, source, sink);
    if (!compression.Plan(count)) return COMPRESSION_NO_MEMORY;
    return compression.Run(workers, failedEntry);
}
