#include <gtest/gtest.h>

#include <string.h>
#include <zlib.h>

#include <atomic>
#include <string>
#include <vector>

#include "package/DeflateChunk.h"
#include "package/EntryCompressor.h"
#include "package/XzFormat.h"
#include "RandomBytes.h"

namespace {

const uint32_t kChunk = DEFLATE_CHUNK_SIZE;

// Lines of words, as a source file or a text compresses.
std::string Text(size_t size, unsigned seed) {
    static const char* const kWords[] = {"int ", "return ", "value", "(", ") ", "{\n", "}\n",
                                         "archive ", "entry", ";\n", "if ", "= ", "0", "1"};
    std::string text;
    std::string noise = testfiles::RandomBytes(size, seed);
    for (size_t i = 0; text.size() < size; ++i)
        text += kWords[(unsigned char)noise[i % noise.size()] % 14];
    text.resize(size);
    return text;
}

// Random bytes in which the `span` bytes around `cut` repeat bytes from `distance`
// before them: a match that only a chunk primed with the bytes before it can find.
std::string MatchAcross(size_t size, size_t cut, size_t span, size_t distance) {
    std::string bytes = testfiles::RandomBytes(size, 7);
    for (size_t i = cut - span / 2; i < cut + span / 2; ++i) bytes[i] = bytes[i - distance];
    return bytes;
}

struct MemorySource : EntrySource {
    MemorySource() : reads(0) {}
    std::vector<const std::string*> files;
    std::atomic<unsigned> reads;
    bool Read(int entry, uint64_t offset, void* buffer, uint32_t length) {
        ++reads;
        const std::string& file = *files[entry];
        if (offset + length > file.size()) return false;
        memcpy(buffer, file.data() + offset, length);
        return true;
    }
};

struct Recorded {
    int entry;
    bool text;
    std::string data;
    uint32_t crc;
    uint64_t size;
};

// Records what the compressor hands on; refuses the entry `refuse` at its start, and the
// piece `refusePiece` (counted over all entries from 0) once it is written.
struct RecordingSink : CompressedEntrySink {
    RecordingSink() : refuse(-1), refusePiece(-1), pieces(0), bytes(0), open(false) {}
    bool BeginEntry(int entry, bool text) {
        EXPECT_FALSE(open) << "entries do not overlap";
        if (entry == refuse) return false;
        Recorded r = {entry, text, std::string(), 0, 0};
        entries.push_back(r);
        open = true;
        return true;
    }
    bool WriteEntry(const void* bytes, uint32_t length) {
        EXPECT_TRUE(open);
        entries.back().data.append((const char*)bytes, length);
        return true;
    }
    bool PieceDone(uint32_t originalLength) {
        EXPECT_TRUE(open);
        bytes += originalLength;
        return pieces++ != refusePiece;
    }
    bool EndEntry(uint32_t crc, uint64_t size) {
        EXPECT_TRUE(open);
        entries.back().crc = crc;
        entries.back().size = size;
        open = false;
        return true;
    }
    int refuse;
    int refusePiece;
    int pieces;
    uint64_t bytes;   // of the original entries, as PieceDone told them
    bool open;
    std::vector<Recorded> entries;
};

struct Compressed {
    CompressionResult result;
    int failedEntry;
    std::vector<Recorded> entries;
};

Compressed Compress(const std::vector<std::string>& files, unsigned workers,
             const std::vector<bool>& stored = std::vector<bool>(), int unreadable = -1,
             int refuse = -1) {
    MemorySource source;
    std::vector<CompressionEntry> entries;
    for (size_t i = 0; i < files.size(); ++i) {
        source.files.push_back(&files[i]);
        CompressionEntry entry = {files[i].size(), i < stored.size() && stored[i],
                                  (int)i != unreadable};
        entries.push_back(entry);
    }
    RecordingSink sink;
    sink.refuse = refuse;
    Compressed run;
    run.result = CompressEntries(entries.data(), (int)entries.size(), workers, &source, &sink,
                                 &run.failedEntry);
    run.entries = sink.entries;
    return run;
}

// Inflates a raw deflate stream with zlib; false unless it ends exactly at the last byte.
bool Inflate(const std::string& deflated, std::string* out) {
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = (Bytef*)deflated.data();
    stream.avail_in = (uInt)deflated.size();
    int status = Z_OK;
    out->clear();
    char buffer[65536];
    while (status == Z_OK) {
        stream.next_out = (Bytef*)buffer;
        stream.avail_out = sizeof(buffer);
        status = inflate(&stream, Z_NO_FLUSH);
        out->append(buffer, sizeof(buffer) - stream.avail_out);
        if (status == Z_BUF_ERROR) break;
    }
    bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole;
}

uint32_t Crc(const std::string& data) {
    return (uint32_t)crc32(0, (const Bytef*)data.data(), (uInt)data.size());
}

struct StreamCase {
    const char* label;
    std::string data;
};

std::vector<StreamCase> StreamCases() {
    std::vector<StreamCase> cases;
    StreamCase c;
    const size_t sizes[] = {0, 1, kChunk - 1, kChunk, kChunk + 1, 2 * kChunk, 3 * kChunk + 17};
    const char* const labels[] = {"empty", "one byte", "a byte short of one chunk",
                                  "exactly one chunk", "a byte into a second chunk",
                                  "two whole chunks", "three chunks and a bit"};
    for (size_t i = 0; i < sizeof(sizes) / sizeof(sizes[0]); ++i) {
        c.label = labels[i];
        c.data = Text(sizes[i], (unsigned)i);
        cases.push_back(c);
    }
    c.label = "random bytes over three chunks";
    c.data = testfiles::RandomBytes(2 * kChunk + 1000, 3);
    cases.push_back(c);
    c.label = "a match across the cut";
    c.data = MatchAcross(2 * kChunk, kChunk, 600, 20000);
    cases.push_back(c);
    c.label = "a match from the dictionary's far end";
    c.data = MatchAcross(2 * kChunk, kChunk, 258, DEFLATE_WINDOW - 300);
    cases.push_back(c);
    c.label = "one repeated byte";
    c.data = std::string(3 * kChunk, 'a');
    cases.push_back(c);
    return cases;
}

class ChunkedStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ChunkedStreamTest, InflatesToTheInputWithItsCrc) {
    const StreamCase& c = GetParam();
    std::vector<std::string> files(1, c.data);
    Compressed run = Compress(files, 4);
    ASSERT_EQ(run.result, COMPRESSION_OK);
    ASSERT_EQ(run.entries.size(), 1u);
    std::string inflated;
    EXPECT_TRUE(Inflate(run.entries[0].data, &inflated)) << "one whole raw deflate stream";
    EXPECT_TRUE(inflated == c.data) << "inflates to the input";
    EXPECT_EQ(run.entries[0].crc, Crc(c.data));
    EXPECT_EQ(run.entries[0].size, c.data.size());
}

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.label; }

INSTANTIATE_TEST_SUITE_P(Boundaries, ChunkedStreamTest, ::testing::ValuesIn(StreamCases()));

TEST(EntryCompressor, ChunksFindMatchesInTheBytesBeforeThem) {
    // 20,000 random bytes over and over: every chunk after the first repeats what its
    // dictionary holds, so the whole costs little more than one copy.
    std::string block = testfiles::RandomBytes(20000, 5);
    std::string data;
    while (data.size() < 4 * kChunk) data += block;
    std::vector<std::string> files(1, data);
    Compressed run = Compress(files, 4);
    ASSERT_EQ(run.result, COMPRESSION_OK);
    EXPECT_LT(run.entries[0].data.size(), block.size() + block.size() / 2);
}

TEST(EntryCompressor, GivesTheSameBytesForAnyNumberOfWorkers) {
    std::vector<std::string> files;
    files.push_back(Text(5 * kChunk + 333, 1));
    files.push_back(std::string());
    files.push_back(testfiles::RandomBytes(kChunk + 5, 2));
    files.push_back("x");
    files.push_back(testfiles::RandomBytes(3 * kChunk, 4));   // stored
    files.push_back(Text(kChunk, 6));
    std::vector<bool> stored(files.size(), false);
    stored[4] = true;
    Compressed one = Compress(files, 1, stored);
    ASSERT_EQ(one.result, COMPRESSION_OK);
    ASSERT_EQ(one.entries.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(one.entries[i].entry, (int)i);
        EXPECT_EQ(one.entries[i].crc, Crc(files[i])) << "entry " << i;
        std::string inflated;
        if (stored[i]) {
            EXPECT_TRUE(one.entries[i].data == files[i]) << "stored unchanged";
            EXPECT_FALSE(one.entries[i].text);
        } else {
            EXPECT_TRUE(Inflate(one.entries[i].data, &inflated) && inflated == files[i])
                << "entry " << i;
        }
    }
    EXPECT_TRUE(one.entries[0].text) << "deflate's verdict on the first chunk";
    EXPECT_FALSE(one.entries[2].text);
    const unsigned counts[] = {0, 2, 3, 8, 64, 200};
    for (size_t n = 0; n < sizeof(counts) / sizeof(counts[0]); ++n) {
        Compressed many = Compress(files, counts[n], stored);
        ASSERT_EQ(many.result, COMPRESSION_OK) << counts[n] << " workers";
        ASSERT_EQ(many.entries.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            EXPECT_TRUE(many.entries[i].data == one.entries[i].data)
                << "entry " << i << " with " << counts[n] << " workers";
            EXPECT_EQ(many.entries[i].crc, one.entries[i].crc);
            EXPECT_EQ(many.entries[i].text, one.entries[i].text);
        }
    }
}

struct FailureCase {
    const char* label;
    unsigned workers;
    int unreadable;
    int refuse;
    CompressionResult result;
    int failedEntry;
};

const FailureCase kFailures[] = {
    {"unreadable, on the calling thread", 0, 2, -1, COMPRESSION_CANNOT_READ, 2},
    {"unreadable, one worker", 1, 2, -1, COMPRESSION_CANNOT_READ, 2},
    {"unreadable, many workers", 8, 2, -1, COMPRESSION_CANNOT_READ, 2},
    {"unreadable first", 8, 0, -1, COMPRESSION_CANNOT_READ, 0},
    {"refused by the sink, on the calling thread", 0, -1, 1, COMPRESSION_STOPPED, 1},
    {"refused by the sink, one worker", 1, -1, 1, COMPRESSION_STOPPED, 1},
    {"refused by the sink, many workers", 8, -1, 1, COMPRESSION_STOPPED, 1},
    {"refused before a later unreadable one", 8, 3, 1, COMPRESSION_STOPPED, 1},
};

class CompressionFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CompressionFailureTest, StopsAtTheFirstFailureInEntryOrder) {
    const FailureCase& c = GetParam();
    std::vector<std::string> files;
    for (unsigned i = 0; i < 5; ++i) files.push_back(Text(2 * kChunk + i, i));
    Compressed run = Compress(files, c.workers, std::vector<bool>(), c.unreadable, c.refuse);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.failedEntry, c.failedEntry);
    ASSERT_EQ(run.entries.size(), (size_t)c.failedEntry) << "the entries before it, whole";
    for (size_t i = 0; i < run.entries.size(); ++i) EXPECT_EQ(run.entries[i].crc, Crc(files[i]));
}

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

INSTANTIATE_TEST_SUITE_P(Failures, CompressionFailureTest, ::testing::ValuesIn(kFailures));

// A sink that refuses a piece stops the work: the workers take no chunk beyond those in
// flight, and the pieces before it were told with their original sizes.
TEST(EntryCompressor, ARefusedPieceStopsTheWorkersPromptly) {
    std::vector<std::string> files;
    for (unsigned i = 0; i < 20; ++i) files.push_back(Text(4 * kChunk, i));
    const unsigned workerCounts[] = {0, 1, 8};
    for (unsigned workers : workerCounts) {
        MemorySource source;
        std::vector<CompressionEntry> entries;
        for (size_t i = 0; i < files.size(); ++i) {
            source.files.push_back(&files[i]);
            CompressionEntry entry = {files[i].size(), false, true};
            entries.push_back(entry);
        }
        RecordingSink sink;
        sink.refusePiece = 5;
        int failed = -1;
        EXPECT_EQ(COMPRESSION_STOPPED, CompressEntries(entries.data(), (int)entries.size(),
                                                       workers, &source, &sink, &failed));
        EXPECT_EQ(1, failed) << workers << " workers";
        EXPECT_EQ(6u * kChunk, sink.bytes) << workers << " workers";
        // Two chunks per worker may be taken while the refused one waits its turn.
        EXPECT_LE(source.reads.load(), 6u + 2 * workers) << workers << " workers";
    }
}

// A stretch of text over and over: LZMA takes it in fast, so that a block is soon done.
std::string Repeated(size_t size) {
    std::string period = Text(65536, 9), text;
    while (text.size() < size) text += period;
    text.resize(size);
    return text;
}

// Adds up what PieceDone tells, which for .xz entries may come before their entry begins;
// refuses once `stopAt` bytes were told.
struct ProgressSink : RecordingSink {
    explicit ProgressSink(uint64_t stopAt = ~0ull) : stopAt(stopAt), steps(0) {}
    bool PieceDone(uint32_t originalLength) {
        bytes += originalLength;
        if (originalLength) ++steps;
        return bytes < stopAt;
    }
    uint64_t stopAt;
    unsigned steps;   // the calls that told some bytes
};

CompressionResult CompressXz(const std::vector<std::string>& files, unsigned workers,
                             MemorySource& source, ProgressSink& sink, int* failed) {
    std::vector<CompressionEntry> entries;
    for (size_t i = 0; i < files.size(); ++i) {
        source.files.push_back(&files[i]);
        CompressionEntry entry = {files[i].size(), false, true, true, false};
        entries.push_back(entry);
    }
    return CompressEntries(entries.data(), (int)entries.size(), workers, &source, &sink, failed);
}

// Blocks tell how far their encoders have come, on the calling thread or from workers,
// and add up to the entries' sizes; the bytes are the same either way.
TEST(EntryCompressor, XzBlocksTellTheirProgressWhileTheyAreEncoded) {
    std::vector<std::string> files;
    files.push_back(Repeated(3 << 20));
    files.push_back(Repeated((2 << 20) + 5));
    std::vector<Recorded> first;
    for (unsigned workers : {0u, 1u, 4u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        MemorySource source;
        ProgressSink sink;
        int failed = -1;
        ASSERT_EQ(COMPRESSION_OK, CompressXz(files, workers, source, sink, &failed));
        EXPECT_EQ(files[0].size() + files[1].size(), sink.bytes);
        // One step per block would be two.
        EXPECT_GT(sink.steps, 4u);
        ASSERT_EQ(2u, sink.entries.size());
        if (first.empty()) first = sink.entries;
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_TRUE(sink.entries[i].data == first[i].data) << "entry " << i;
            EXPECT_EQ(Crc(files[i]), sink.entries[i].crc);
        }
    }
}

// A stop while a block is encoded ends its encoding: the encoder reads no further than a
// few pieces past the stop, far from the block's end.
TEST(EntryCompressor, AStopEndsAnXzBlockInTheMiddle) {
    std::vector<std::string> files(1, Repeated(XZ_BLOCK_SIZE + 1000));
    for (unsigned workers : {0u, 1u, 4u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        MemorySource source;
        ProgressSink sink(1 << 20);
        int failed = -1;
        EXPECT_EQ(COMPRESSION_STOPPED, CompressXz(files, workers, source, sink, &failed));
        EXPECT_EQ(0, failed);
        EXPECT_TRUE(sink.entries.empty());
        // The whole block is read in 128 pieces of 256 kB, the rest in one.
        EXPECT_LT(source.reads.load(), 40u);
    }
}

}  // namespace
