#include "package/InputFile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

const intptr_t InputFile::kClosed = -1;

namespace {

enum {
    ATTRIBUTE_READONLY = 0x01,
    ATTRIBUTE_HIDDEN = 0x02,
    ATTRIBUTE_ARCHIVE = 0x20,
};

uint32_t Seconds(int64_t seconds) {
    if (seconds < 0) return 0;
    return seconds > 0xFFFFFFFFll ? 0xFFFFFFFFu : (uint32_t)seconds;
}

// A regular file carries the archive attribute, as a file new on Windows does; the owner's
// missing write bit makes it read-only, and a name starting with "." hidden, as Wine and
// Samba show such files to Windows programs.
unsigned Attributes(const char* path, mode_t mode) {
    unsigned attributes = ATTRIBUTE_ARCHIVE;
    if (!(mode & S_IWUSR)) attributes |= ATTRIBUTE_READONLY;
    const char* name = strrchr(path, '/');
    name = name ? name + 1 : path;
    if (name[0] == '.') attributes |= ATTRIBUTE_HIDDEN;
    return attributes;
}

}  // namespace

InputFile::InputFile() : m_handle(kClosed) {}
InputFile::~InputFile() { Close(); }

bool InputFile::Open(const String& path, InputFileInfo& info) {
    Close();
    Utf8Text bytes(path);
    int fd = bytes.IsValid() ? ::open(bytes.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) return false;
    m_handle = fd;
    // statx gives the birth time where the file system keeps one; without it the creation
    // time is the modification time (the status-change time is no creation time).
    struct statx status;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &status) != 0
        || !S_ISREG(status.stx_mode)) {
        Close();
        return false;
    }
    info.attributes = Attributes(bytes.c_str(), status.stx_mode);
    info.modified = Seconds(status.stx_mtime.tv_sec);
    info.accessed = Seconds(status.stx_atime.tv_sec);
    info.created = (status.stx_mask & STATX_BTIME) ? Seconds(status.stx_btime.tv_sec)
                                                  : info.modified;
    return true;
}

bool InputFile::Read(void* buffer, unsigned size, unsigned* read) {
    for (;;) {
        ssize_t got = ::read((int)m_handle, buffer, size);
        if (got >= 0) { *read = (unsigned)got; return true; }
        if (errno != EINTR) return false;
    }
}

bool InputFile::ReadAt(uint64_t offset, void* buffer, unsigned size) {
    unsigned char* next = (unsigned char*)buffer;
    while (size > 0) {
        ssize_t got = ::pread((int)m_handle, next, size, (off_t)offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        next += got;
        offset += (uint64_t)got;
        size -= (unsigned)got;
    }
    return true;
}

bool InputFile::Size(uint64_t* size) {
    struct stat status;
    if (::fstat((int)m_handle, &status) != 0) return false;
    *size = (uint64_t)status.st_size;
    return true;
}

void InputFile::Close() {
    if (m_handle != kClosed) ::close((int)m_handle);
    m_handle = kClosed;
}
