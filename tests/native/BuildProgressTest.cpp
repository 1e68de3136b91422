// The build's progress natively: what it is told of files and bytes, and a build stopped
// through it, which fails and leaves nothing at the output path.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "package/DeflateChunk.h"
#include "package/PackageBuilder.h"
#include "NativeFiles.h"

namespace {

// Records what the build tells; asks to stop once `stopAfter` bytes or `stopAtFiles`
// files are done.
class RecordingProgress : public BuildProgress {
public:
    explicit RecordingProgress(uint64_t stopAfter = ~0ull, unsigned stopAtFiles = ~0u)
        : stopAfter(stopAfter), stopAtFiles(stopAtFiles), totalFiles(0), totalBytes(0), files(0), bytes(0), questions(0),
          started(0), backwards(false) {}
    void BuildStarted(unsigned count, uint64_t size) {
        ++started;
        totalFiles = count;
        totalBytes = size;
    }
    void BytesDone(unsigned doneFiles, uint64_t doneBytes) {
        if (doneFiles < files || doneBytes < bytes) backwards = true;
        files = doneFiles;
        bytes = doneBytes;
    }
    void FileAdded(const String&, const String& entryName, uint64_t size) {
        added.push_back(Utf8Text(entryName).c_str() + (":" + std::to_string(size)));
    }
    bool StopRequested() {
        ++questions;
        return bytes >= stopAfter || files >= stopAtFiles;
    }

    uint64_t stopAfter;
    unsigned stopAtFiles;
    unsigned totalFiles;
    uint64_t totalBytes;
    unsigned files;
    uint64_t bytes;
    unsigned questions;
    unsigned started;
    bool backwards;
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

class BuildProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = native::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(0, chdir(m_folder.c_str()));
        // Several chunks each, one empty file, one stored.
        const size_t sizes[] = {3 * DEFLATE_CHUNK_SIZE + 5, 0, 2 * DEFLATE_CHUNK_SIZE, 100};
        const char* const names[] = {"a.txt", "empty.txt", "b.txt", "c.zip"};
        for (size_t i = 0; i < 4; ++i) {
            ASSERT_TRUE(native::Write(m_folder + names[i], Text(sizes[i])));
            m_project.files.Add((m_folder + names[i]).c_str());
            m_total += sizes[i];
        }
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

}  // namespace
