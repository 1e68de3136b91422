/*
 * Builds a small folder tree with known contents, times and attributes, and checks what installing
 * and removing it leaves on disk. Make writes the tree, ExpectInstalled compares an installed copy
 * with its source, and ExpectRemovedBut checks that the same files are gone again; all three go by
 * the list in Files, so a name added there is made and checked throughout. Run starts a program
 * and gives back its exit code. Paths are joined by plain concatenation, so folders passed in must
 * end with a backslash.
 */
#include "TreeCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "UiDriver.h"

namespace tree {

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so without the first test a
// missing path would pass for a folder.
bool IsFolder(const std::string& path) {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Times(const std::string& path, FILETIME& created, FILETIME& written) {
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING,
                                0, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    FILETIME accessed;
    bool got = ::GetFileTime(file, &created, &accessed, &written);
    ::CloseHandle(file);
    return got;
}

uint64_t Ticks(const FILETIME& time) {
    return (uint64_t)time.dwHighDateTime << 32 | time.dwLowDateTime;
}

// Whole seconds: the package keeps times to the second.
uint64_t Seconds(const FILETIME& time) { return Ticks(time) / 10000000; }

const DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
                  | FILE_ATTRIBUTE_ARCHIVE;

}  // namespace

const std::vector<std::string>& Files() {
    static const std::vector<std::string> files = {
        "readme.txt", "data\\Config.ini", "data\\deep\\level3.txt", "docs\\config.ini",
        "docs\\tool.exe", "docs\\hidden.txt",
    };
    return files;
}

void Make(const std::string& root, const std::string& program) {
    ASSERT_TRUE(::CopyFileA(program.c_str(), (root + "Tree.exe").c_str(), FALSE));
    std::string app = root + "App\\";
    // Parents come first, since CreateDirectoryA makes one level at a time; the empty name makes
    // App itself.
    for (const char* folder : {"", "data", "data\\deep", "data\\deep\\empty", "docs"})
        ASSERT_TRUE(::CreateDirectoryA((app + folder).c_str(), 0)) << folder;
    uint64_t ticks = 132000000000000000ull;   // 2019, whole seconds
    for (const std::string& name : Files()) {
        std::string path = app + name;
        {
            // The inner block closes the stream before the times are set: the file can then be
            // opened without sharing, and no late flush changes its write time.
            std::ofstream out(path, std::ios::binary);
            out << "content of " << name;
        }
        ticks += 36000000000ull;   // an hour later each
        // Created a day before it was written, 86400 seconds in units of 100 ns, so a mix-up of
        // the two times shows.
        uint64_t day = 864000000000ull, createdTicks = ticks - day;
        FILETIME created = {(DWORD)createdTicks, (DWORD)(createdTicks >> 32)};
        FILETIME written = {(DWORD)ticks, (DWORD)(ticks >> 32)};
        HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, 0, OPEN_EXISTING, 0, 0);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        ASSERT_TRUE(::SetFileTime(file, &created, &written, &written));
        ::CloseHandle(file);
    }
    // Attributes come last, because a read-only file could not be opened for writing to set its
    // times.
    ASSERT_TRUE(::SetFileAttributesA((app + "readme.txt").c_str(),
                                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(::SetFileAttributesA((app + "docs\\hidden.txt").c_str(),
                                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
}

// source is the App folder itself, while target is the folder that contains App. Without
// sameCreation the copy's creation time has to equal the source's write time.
void ExpectInstalled(const std::string& source, const std::string& target, bool sameCreation) {
    for (const std::string& name : Files()) {
        SCOPED_TRACE(name);
        std::string from = source + name, to = target + "App\\" + name;
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(to.c_str()));
        EXPECT_EQ(ReadAll(from), ReadAll(to));
        EXPECT_EQ(::GetFileAttributesA(from.c_str()) & kKept,
                  ::GetFileAttributesA(to.c_str()) & kKept);
        FILETIME fromCreated, fromWritten, toCreated, toWritten;
        ASSERT_TRUE(Times(from, fromCreated, fromWritten));
        ASSERT_TRUE(Times(to, toCreated, toWritten));
        EXPECT_EQ(Seconds(fromWritten), Seconds(toWritten));
        EXPECT_EQ(Seconds(sameCreation ? fromCreated : fromWritten), Seconds(toCreated));
    }
    EXPECT_TRUE(IsFolder(target + "App\\" + kEmptyFolder));
    EXPECT_TRUE(::GetFileAttributesA((target + "Tree.exe").c_str()) != INVALID_FILE_ATTRIBUTES);
}

// kept is a path relative to target that must still exist. The folders above it cannot go either,
// so only the empty folder and docs are checked for removal, and kept must not lie in those.
void ExpectRemovedBut(const std::string& target, const std::string& kept) {
    for (const std::string& name : Files())
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES,
                  ::GetFileAttributesA((target + "App\\" + name).c_str())) << name;
    EXPECT_FALSE(IsFolder(target + "App\\" + kEmptyFolder));
    EXPECT_FALSE(IsFolder(target + "App\\docs"));
    EXPECT_TRUE(::GetFileAttributesA((target + kept).c_str()) != INVALID_FILE_ATTRIBUTES) << kept;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((target + "Tree.exe").c_str()));
}

// Gives -1 if the program does not start or is still running after 60 seconds.
int Run(const std::string& program, const std::string& arguments) {
    ui::Process process;
    if (!process.Start(program, "", arguments)) return -1;
    DWORD code = 0;
    return process.WaitForExit(60000, &code) ? (int)code : -1;
}

}  // namespace tree
