// The build's progress natively: what it is told of files and bytes, and a build stopped
// through it, which fails and leaves nothing at the output path.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "package/DeflateChunk.h"
#include "package/PackageBuilder.h"
#include "package/XzFormat.h"
#include "NativeFiles.h"

namespace {

// Records what the build tells; asks to stop once `stopAfter` bytes or `stopAtFiles`
// files are done.
class RecordingProgress : public BuildProgress {
public:
    explicit RecordingProgress(uint64_t stopAfter = ~0ull, unsigned stopAtFiles = ~0u)
        : stopAfter(stopAfter), stopAtFiles(stopAtFiles), totalFiles(0), totalBytes(0), files(0), bytes(0), questions(0),
          started(0), steps(0), backwards(false), pastTheTotal(false), stopping(false) {}
    void BuildStarted(unsigned count, uint64_t size) {
        ++started;
        totalFiles = count;
        totalBytes = size;
    }
    void BytesDone(unsigned doneFiles, uint64_t doneBytes) {
        if (doneFiles < files || doneBytes < bytes) backwards = true;
        if (doneBytes > totalBytes) pastTheTotal = true;
        if (doneBytes > bytes) ++steps;
        files = doneFiles;
        bytes = doneBytes;
    }
    void FileAdded(const String&, const String& entryName, uint64_t size) {
        added.push_back(Utf8Text(entryName).c_str() + (":" + std::to_string(size)));
    }
    bool StopRequested() {
        ++questions;
        bool stop = bytes >= stopAfter || files >= stopAtFiles;
        if (stop && !stopping) stoppedAt = std::chrono::steady_clock::now();
        stopping = stopping || stop;
        return stop;
    }

    uint64_t stopAfter;
    unsigned stopAtFiles;
    unsigned totalFiles;
    uint64_t totalBytes;
    unsigned files;
    uint64_t bytes;
    unsigned questions;
    unsigned started;
    unsigned steps;   // the calls of BytesDone that told more bytes than before
    bool backwards;
    bool pastTheTotal;
    bool stopping;
    std::chrono::steady_clock::time_point stoppedAt;   // when the stop was first asked for
    std::vector<std::string> added;
};

// Text that deflate shrinks well, of the given size.
std::string Text(size_t size) {
    std::string text;
    for (unsigned line = 0; text.size() < size; ++line)
        text += "line " + std::to_string(line * 7919 % 100003) + " of the build's input\n";
    text.resize(size);
    return text;
}

// A project in a fresh folder, built with a progress.
class ProgressBuild : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = native::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(0, chdir(m_folder.c_str()));
        m_project.name = "Demo";
        m_output = m_folder + "out/setup.exe";
        m_project.outputPath = m_output.c_str();
    }

    BuildResult Build(RecordingProgress& progress, unsigned workers) {
        PackageBuilder builder;
        builder.SetProject(m_project);
        builder.SetWorkerCount(workers);
        builder.SetProgress(&progress);
        return builder.Build();
    }

    std::string m_folder, m_output;
    Project m_project;
};

class BuildProgressTest : public ProgressBuild {
protected:
    void SetUp() override {
        ProgressBuild::SetUp();
        // Several chunks each, one empty file, one stored.
        const size_t sizes[] = {3 * DEFLATE_CHUNK_SIZE + 5, 0, 2 * DEFLATE_CHUNK_SIZE, 100};
        const char* const names[] = {"a.txt", "empty.txt", "b.txt", "c.zip"};
        for (size_t i = 0; i < 4; ++i) {
            ASSERT_TRUE(native::Write(m_folder + names[i], Text(sizes[i])));
            m_project.files.Add((m_folder + names[i]).c_str());
            m_total += sizes[i];
        }
    }

    uint64_t m_total = 0;
};

TEST_F(BuildProgressTest, TellsTheTotalsFirstAndEveryFileAndByteDone) {
    for (unsigned workers : {1u, 8u}) {
        RecordingProgress progress;
        BuildResult result = Build(progress, workers);
        ASSERT_TRUE(result.Succeeded()) << workers << " workers";
        EXPECT_EQ(1u, progress.started);
        EXPECT_EQ(4u, progress.totalFiles);
        EXPECT_EQ(m_total, progress.totalBytes);
        EXPECT_EQ(4u, progress.files);
        EXPECT_EQ(m_total, progress.bytes);
        EXPECT_FALSE(progress.backwards);
        // Asked after each of the seven pieces with bytes and after each of the four files.
        EXPECT_EQ(11u, progress.questions) << workers << " workers";
        EXPECT_EQ((std::vector<std::string>{"a.txt:786437", "empty.txt:0", "b.txt:524288",
                                            "c.zip:100"}),
                  progress.added);
        EXPECT_TRUE(native::Exists(m_output));
    }
}

// Stopped at its first question, inside an input, at the last piece and after the last
// input: the build fails as cancelled, and no installer is left at the output path.
TEST_F(BuildProgressTest, AStoppedBuildIsCancelledAndLeavesNothingAtTheOutputPath) {
    const struct {
        const char* label;
        uint64_t stopAfter;
        unsigned stopAtFiles;
        unsigned filesAdded;
    } cases[] = {
        {"at once", 0, ~0u, 0},
        {"inside a file", 3 * DEFLATE_CHUNK_SIZE + 5 + 1, ~0u, 2},
        {"at the last piece", m_total, ~0u, 3},
        {"after the last file", ~0ull, 4, 4},
    };
    for (const auto& c : cases) {
        for (unsigned workers : {1u, 8u}) {
            SCOPED_TRACE(std::string(c.label) + ", " + std::to_string(workers) + " workers");
            unlink(m_output.c_str());
            RecordingProgress progress(c.stopAfter, c.stopAtFiles);
            BuildResult result = Build(progress, workers);
            EXPECT_EQ(BUILD_CANCELLED, result.failure);
            EXPECT_EQ(m_output, Utf8Text(result.path).c_str());
            EXPECT_EQ(c.filesAdded, progress.added.size());
            EXPECT_FALSE(native::Exists(m_output));
        }
    }
    // An installer that was there already stays as it was.
    mkdir((m_folder + "out").c_str(), 0777);
    ASSERT_TRUE(native::Write(m_output, "old installer"));
    RecordingProgress progress(0);
    EXPECT_EQ(BUILD_CANCELLED, Build(progress, 4).failure);
    EXPECT_EQ("old installer", native::Read(m_output));
}

// Lines of numbers that do not repeat for 64 kB, then over again: LZMA encodes them fast
// enough for a test, and still takes seconds for a block.
std::string Numbers(size_t size) {
    std::string period;
    uint32_t value = 1;
    for (unsigned line = 0; period.size() < 65536; ++line) {
        value = value * 1103515245 + 12345;
        period += "entry " + std::to_string(line) + " holds " + std::to_string(value >> 12) + "\n";
    }
    std::string text;
    text.reserve(size + period.size());
    while (text.size() < size) text += period;
    text.resize(size);
    return text;
}

// One large LZMA input: its blocks take seconds to encode, and the progress moves and
// stops inside them.
class LzmaBuildProgressTest : public ProgressBuild {
protected:
    void SetUp() override {
        ProgressBuild::SetUp();
        m_project.compression = PACKAGE_LZMA;
    }
    void AddInput(const char* name, size_t size) {
        ASSERT_TRUE(native::Write(m_folder + name, Numbers(size)));
        m_project.files.Add((m_folder + name).c_str());
    }
};

// A block and a rest, on workers; the bytes move many times inside them, and end exact.
TEST_F(LzmaBuildProgressTest, MovesWhileTheBlocksAreEncoded) {
    const uint64_t size = XZ_BLOCK_SIZE + XZ_BLOCK_SIZE / 4;
    AddInput("large.txt", size);
    RecordingProgress progress;
    BuildResult result = Build(progress, 2);
    ASSERT_TRUE(result.Succeeded());
    EXPECT_EQ(size, progress.totalBytes);
    EXPECT_EQ(size, progress.bytes);
    EXPECT_EQ(1u, progress.files);
    EXPECT_FALSE(progress.backwards);
    EXPECT_FALSE(progress.pastTheTotal);
    // One step per block would be two.
    EXPECT_GT(progress.steps, 20u);
    printf("%u steps of the bytes done\n", progress.steps);
    std::vector<native::Entry> entries;
    ASSERT_TRUE(native::ReadPackage(m_output, entries));
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(95u, entries[1].method);
    EXPECT_TRUE(entries[1].content == Numbers(size)) << "decodes to the input";
}

// Stopped once the encoding is under way: on workers, and on the calling thread (a single
// block), the encoders give up in the middle of their block.
TEST_F(LzmaBuildProgressTest, AStopEndsTheEncodingInTheMiddleOfABlock) {
    AddInput("large.txt", XZ_BLOCK_SIZE + XZ_BLOCK_SIZE / 4);
    AddInput("one-block.txt", XZ_BLOCK_SIZE / 2);
    const struct {
        const char* label;
        int input;
        unsigned workers;
    } cases[] = {
        {"two blocks on one worker", 0, 1},
        {"two blocks on four workers", 0, 4},
        {"one block on the calling thread", 1, 4},
    };
    const char* const inputs[] = {"large.txt", "one-block.txt"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_project.files.Clear();
        m_project.files.Add((m_folder + inputs[c.input]).c_str());
        unlink(m_output.c_str());
        RecordingProgress progress(2 * 1024 * 1024);
        auto started = std::chrono::steady_clock::now();
        BuildResult result = Build(progress, c.workers);
        auto ended = std::chrono::steady_clock::now();
        EXPECT_EQ(BUILD_CANCELLED, result.failure);
        EXPECT_FALSE(native::Exists(m_output));
        ASSERT_TRUE(progress.stopping);
        EXPECT_TRUE(progress.added.empty());
        // Heard inside the first block, not at its end.
        EXPECT_LT(progress.bytes, XZ_BLOCK_SIZE / 4u);
        double stopToEnd = std::chrono::duration<double>(ended - progress.stoppedAt).count();
        double whole = std::chrono::duration<double>(ended - started).count();
        // A generous bound: a block's whole encoding takes several times as long.
        EXPECT_LT(stopToEnd, 1.0) << "seconds from the stop to the end";
        printf("%s: stopped at %.1f MB, ended %.3f s later, %.3f s in all\n", c.label,
               progress.bytes / 1048576.0, stopToEnd, whole);
    }
}

}  // namespace
