/*
 * Gives the native tests scratch folders and whole-file access, and takes an installer apart again
 * to show what was packed. ReadPackage loads the installer with Read, finds the archive's end
 * record, saves the archive part beside the installer with Write and opens that copy with minizip.
 * While minizip walks the central directory, a second pointer walks the local headers in memory,
 * so both must hold the entries in the same order.
 */
#include "NativeFiles.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <lzma.h>

#include "unzip.h"

namespace native {

std::string FreshFolder(const std::string& name) {
    const char* base = getenv("TMPDIR");
    // The process id keeps test programs that run at the same time out of one another's folders.
    std::string folder = std::string(base && *base ? base : "/tmp") + "/tarnwick-native-" +
                         std::to_string(getpid()) + "/" + name;
    std::string command = "rm -rf '" + folder + "' && mkdir -p '" + folder + "'";
    EXPECT_EQ(0, system(command.c_str()));
    return folder + "/";
}

bool Write(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail to reach the file only then.
    return fclose(file) == 0 && written;
}

std::string Read(const std::string& path) {
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, got);
    fclose(file);
    return bytes;
}

bool Exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

void SetTimes(const std::string& path, int64_t modified, int64_t accessed) {
    // utimes wants the access time first, the reverse of this function's parameters.
    struct timeval times[2] = {{(time_t)accessed, 0}, {(time_t)modified, 0}};
    EXPECT_EQ(0, utimes(path.c_str(), times));
}

static uint32_t Little32(const unsigned char* p) {
    // The top byte is widened before its shift, since 0x80 << 24 does not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

// The whole .xz stream in `bytes` replaced by what it decodes to.
static bool DecodeXz(std::string& bytes) {
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_stream_decoder(&stream, UINT64_MAX, 0) != LZMA_OK) return false;
    std::string decoded;
    stream.next_in = (const uint8_t*)bytes.data();
    stream.avail_in = bytes.size();
    lzma_ret status = LZMA_OK;
    // The whole input is present, hence LZMA_FINISH; a truncated stream ends the loop with an
    // error status once no progress is possible.
    while (status == LZMA_OK) {
        uint8_t buffer[65536];
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        status = lzma_code(&stream, LZMA_FINISH);
        decoded.append((const char*)buffer, sizeof buffer - stream.avail_out);
    }
    lzma_end(&stream);
    bytes = decoded;
    return status == LZMA_STREAM_END;
}

bool ReadPackage(const std::string& installer, std::vector<Entry>& entries) {
    entries.clear();
    std::string bytes = Read(installer);
    size_t end = bytes.rfind(std::string("PK\5\6", 4));
    if (end == std::string::npos || end + 22 > bytes.size()) return false;
    const unsigned char* record = (const unsigned char*)bytes.data() + end;
    uint32_t directorySize = Little32(record + 12), directoryOffset = Little32(record + 16);
    if (directorySize + directoryOffset > end) return false;
    // Offsets in the directory count from the archive's first byte, not the installer's. With the
    // end record at 5000, a directory of 300 bytes at offset 1700 puts the start at 5000 - 300 -
    // 1700 = 3000.
    size_t start = end - directorySize - directoryOffset;
    std::string zipPath = installer + ".zip";
    if (!Write(zipPath, bytes.substr(start, end + 22 - start))) return false;

    unzFile zip = unzOpen(zipPath.c_str());
    if (!zip) return false;
    bool ok = true;
    // Where the entry's local header lies: the entries follow each other from the start.
    const unsigned char* local = (const unsigned char*)bytes.data() + start;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info info;
        char name[512];
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof(name), 0, 0, 0, 0) != UNZ_OK) {
            ok = false;
            break;
        }
        Entry entry;
        entry.name = name;
        entry.flags = info.flag;
        entry.method = (unsigned)info.compression_method;
        entry.versionMadeBy = (unsigned)info.version;
        entry.externalAttributes = info.external_fa;
        entry.dosDate = info.dosDate;
        unsigned nameLength = local[26] | (local[27] << 8), extraLength = local[28] | (local[29] << 8);
        const unsigned char* extra = local + 30 + nameLength;
        // 17 bytes are the id and size (4), a flag byte and three 4-byte times, so the times start
        // at 5. Other extra fields leave entry.times empty.
        if (extraLength == 17 && extra[0] == 'U' && extra[1] == 'T')
            for (int i = 0; i < 3; ++i) entry.times.push_back(Little32(extra + 5 + 4 * i));
        const unsigned char* data = extra + extraLength;
        local = data + info.compressed_size;
        if (entry.method == 95) {
            // minizip knows no .xz entries: liblzma decodes their data.
            entry.content.assign((const char*)data, info.compressed_size);
            if (!DecodeXz(entry.content)) ok = false;
        } else {
            if (unzOpenCurrentFile(zip) != UNZ_OK) {
                ok = false;
                break;
            }
            char buffer[65536];
            int got;
            while ((got = unzReadCurrentFile(zip, buffer, sizeof(buffer))) > 0) entry.content.append(buffer, got);
            // Closing is where minizip reports a CRC mismatch.
            if (got < 0 || unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
        }
        entries.push_back(entry);
    }
    unzClose(zip);
    return ok;
}

}  // namespace native
