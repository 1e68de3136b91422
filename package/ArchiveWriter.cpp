#include "ArchiveWriter.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <new>

#include "zip.h"
#include "ArchiveFields.h"
#include "BinaryFields.h"
#include "EntryCompressor.h"
#include "InputFile.h"
#include "PackageFormat.h"
#include "PackageText.h"
#include "Workers.h"
#include "XzBlock.h"

namespace {

// minizip's file-access callbacks over an ArchiveSink, with 64-bit positions. The sink
// is only ever written.
voidpf ZCALLBACK SinkOpen(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK SinkRead(voidpf, voidpf, void*, uLong) { return 0; }

uLong ZCALLBACK SinkWrite(voidpf, voidpf stream, const void* buffer, uLong size) {
    return ((ArchiveSink*)stream)->Write(buffer, (uint32_t)size) ? size : 0;
}

ZPOS64_T ZCALLBACK SinkTell(voidpf, voidpf stream) { return ((ArchiveSink*)stream)->Position(); }

long ZCALLBACK SinkSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    ArchiveSink* sink = (ArchiveSink*)stream;
    uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0
                  : origin == ZLIB_FILEFUNC_SEEK_CUR ? sink->Position() : sink->Length();
    return sink->Seek(base + offset) ? 0 : -1;
}

int ZCALLBACK SinkClose(voidpf, voidpf) { return 0; }

int ZCALLBACK SinkError(voidpf, voidpf) { return 0; }

// Deflate may grow data a little (stored blocks, in the worst case): an entry this large
// might need more than 32 bits for one of its sizes, and gets ZIP64 fields.
const uint64_t kZip64EntrySize = 0xFF000000u;

// Bits 16 to 31 of the external attributes: a Unix mode, for unzip tools on other systems.
enum {
    UNIX_REGULAR_FILE = 0x8000,
    UNIX_DIRECTORY = 0x4000,
    UNIX_OWNER_SEARCH = 0x0040,
    UNIX_OWNER_READ = 0x0100,
    UNIX_OWNER_WRITE = 0x0080,
};

// The Windows attributes an installer gives its files back: read-only, hidden, system,
// directory and archive.
enum {
    ATTRIBUTE_READONLY = 0x01,
    ATTRIBUTE_DIRECTORY = 0x10,
    KEPT_ATTRIBUTES = 0x01 | 0x02 | 0x04 | 0x10 | 0x20,
};

uint32_t ExternalAttributes(unsigned windows) {
    uint32_t mode = UNIX_REGULAR_FILE | UNIX_OWNER_READ;
    if (!(windows & ATTRIBUTE_READONLY)) mode |= UNIX_OWNER_WRITE;
    return (mode << 16) | (windows & KEPT_ATTRIBUTES);
}

}  // namespace

struct ArchiveWriter::EntryInfo {
    uint32_t modified, accessed, created;   // seconds since 1970, UTC
    uint32_t externalAttributes;
};

ArchiveWriter* ArchiveWriter::CreateInMemory(unsigned capacity) {
    MemoryArchiveSink* memory = new (std::nothrow) MemoryArchiveSink;
    if (!memory || !memory->Allocate(capacity)) {
        delete memory;
        return 0;
    }
    ArchiveWriter* writer = Create(memory);
    if (!writer) {
        delete memory;
        return 0;
    }
    writer->m_memory = memory;
    return writer;
}

ArchiveWriter* ArchiveWriter::Create(ArchiveSink* sink) {
    ArchiveWriter* writer = new (std::nothrow) ArchiveWriter;
    if (!writer) return 0;
    writer->m_sink = sink;
    zlib_filefunc64_def callbacks = {SinkOpen, SinkRead, SinkWrite, SinkTell, SinkSeek,
                                     SinkClose, SinkError, sink};
    writer->m_zip = zipOpen2_64("package", APPEND_STATUS_CREATE, 0, &callbacks);
    if (!writer->m_zip) {
        writer->Close();
        return 0;
    }
    return writer;
}

void ArchiveWriter::SetMemoryEntryTime(uint32_t time) {
    m_fixedTime = true;
    m_time = time;
}

void ArchiveWriter::ClampTimes(uint32_t latest) {
    m_clamped = true;
    m_latest = latest;
}

ArchiveResult ArchiveWriter::AddFromMemory(const String& name, const void* bytes, unsigned length) {
    ArchiveResult result = Refusal(name);
    if (result != ARCHIVE_OK) return result;
    EntryInfo info;
    info.modified = Clamp(m_fixedTime ? m_time : (uint32_t)time(0));
    info.accessed = info.created = info.modified;
    info.externalAttributes = (uint32_t)UNIX_REGULAR_FILE << 16;
    result = BeginEntry(name, info, false, false, length);
    if (result == ARCHIVE_OK) result = Write(bytes, length);
    if (result == ARCHIVE_OK) result = EndEntry();
    return result;
}

// An empty folder's entry: no data, the directory attribute, timed as an entry from
// memory.
void ArchiveWriter::FolderEntryInfo(EntryInfo* info) const {
    info->modified = Clamp(m_fixedTime ? m_time : (uint32_t)time(0));
    info->accessed = info->created = info->modified;
    uint32_t mode = UNIX_DIRECTORY | UNIX_OWNER_READ | UNIX_OWNER_WRITE | UNIX_OWNER_SEARCH;
    info->externalAttributes = (mode << 16) | ATTRIBUTE_DIRECTORY;
}

ArchiveResult ArchiveWriter::AddFromFile(const String& name, const String& path,
                                         uint64_t* size) {
    ArchiveInput input = {name, path};
    int failed = 0;
    uint64_t added = 0;
    ArchiveResult result = AddFromFiles(&input, 1, 1, &failed, &added);
    if (size) *size = result == ARCHIVE_OK ? added : 0;
    return result;
}

void ArchiveWriter::FileEntryInfo(const InputFileInfo& input, EntryInfo* info) const {
    info->modified = Clamp(input.modified);
    info->accessed = m_clamped ? info->modified : input.accessed;
    info->created = m_clamped ? info->modified : input.created;
    info->externalAttributes = ExternalAttributes(input.attributes);
}

// The inputs of AddFromFiles as the compressor sees them: their bytes read from the files,
// and the compressed entries written into the archive.
class ArchiveWriter::FileEntries : public EntrySource, public CompressedEntrySink {
public:
    FileEntries(ArchiveWriter* writer, const ArchiveInput* inputs, int count, EntryInfo* infos,
                const uint64_t* sizes, InputFile* files, ArchiveProgress* progress)
        : m_writer(writer), m_inputs(inputs), m_count(count), m_infos(infos), m_sizes(sizes),
          m_files(files), m_progress(progress), m_result(ARCHIVE_OK), m_entry(-1) {}
    ~FileEntries() { CloseFiles(); }
    bool Ready() const { return m_mutex.Ready(); }

    // A file is opened at its first chunk and closed once its entry is written, so that
    // no more files are open than entries in flight.
    bool Read(int entry, uint64_t offset, void* buffer, uint32_t length) {
        bool open;
        {
            MutexLock locked(m_mutex);
            InputFileInfo info;
            open = m_files[entry].IsOpen() || m_files[entry].Open(m_inputs[entry].path, info);
        }
        return open && m_files[entry].ReadAt(offset, buffer, length);
    }
    bool BeginEntry(int entry, bool text) {
        m_result = m_writer->Refusal(m_inputs[entry].name);
        if (m_result == ARCHIVE_OK)
            m_result = m_writer->BeginEntry(m_inputs[entry].name, m_infos[entry], true, text,
                                            m_sizes[entry],
                                            m_writer->m_compression == PACKAGE_LZMA);
        m_entry = m_result == ARCHIVE_OK ? entry : -1;
        return m_result == ARCHIVE_OK;
    }
    bool WriteEntry(const void* bytes, uint32_t length) {
        m_result = m_writer->Write(bytes, length);
        return m_result == ARCHIVE_OK;
    }
    bool PieceDone(uint32_t originalLength) {
        if (m_progress && !m_progress->InputBytesAdded(originalLength)) m_result = ARCHIVE_STOPPED;
        return m_result == ARCHIVE_OK;
    }
    bool EndEntry(uint32_t crc, uint64_t size) {
        // Every chunk of the entry has been read by now.
        {
            MutexLock locked(m_mutex);
            m_files[m_entry].Close();
        }
        int entry = m_entry;
        m_entry = -1;
        m_result = m_writer->EndRawEntry(crc, size);
        if (m_result == ARCHIVE_OK && m_progress && !m_progress->InputAdded(entry, size))
            m_result = ARCHIVE_STOPPED;
        return m_result == ARCHIVE_OK;
    }

    // What stopped the compression, as the archive's result; once the workers are done.
    ArchiveResult Result(CompressionResult compression) {
        CloseFiles();
        if (compression == COMPRESSION_OK) return ARCHIVE_OK;
        // An entry broken off inside its data leaves the archive damaged.
        if (m_entry >= 0) m_writer->m_broken = true;
        if (compression == COMPRESSION_STOPPED) return m_result;
        return compression == COMPRESSION_CANNOT_READ ? ARCHIVE_CANNOT_READ : ARCHIVE_FAILED;
    }

private:
    void CloseFiles() {
        for (int i = 0; i < m_count; ++i) m_files[i].Close();
    }

    ArchiveWriter* m_writer;
    const ArchiveInput* m_inputs;
    int m_count;
    EntryInfo* m_infos;
    const uint64_t* m_sizes;  // as the files reported them before compression
    InputFile* m_files;       // opened and closed under m_mutex
    ArchiveProgress* m_progress;
    ArchiveResult m_result;
    int m_entry;              // the entry being written, or -1
    Mutex m_mutex;
};

ArchiveResult ArchiveWriter::AddFromFiles(const ArchiveInput* inputs, int count,
                                          unsigned workers, int* failed, uint64_t* sizes,
                                          ArchiveProgress* progress) {
    *failed = 0;
    if (!Accepting()) return ARCHIVE_FAILED;
    if (count <= 0) return ARCHIVE_OK;
    EntryInfo* infos = new (std::nothrow) EntryInfo[count];
    CompressionEntry* entries = new (std::nothrow) CompressionEntry[count];
    uint64_t* inputSizes = new (std::nothrow) uint64_t[count];
    InputFile* files = new (std::nothrow) InputFile[count];
    ArchiveResult result = ARCHIVE_FAILED;
    if (infos && entries && inputSizes && files) {
        uint64_t total = 0;
        for (int i = 0; i < count; ++i) {
            // A name that will be refused needs no reading: its entry fails when its turn
            // comes, as an unreadable file does.
            bool refused = Refusal(inputs[i].name) != ARCHIVE_OK;
            bool folder = IsFolderEntryName(inputs[i].name);
            InputFileInfo input;
            uint64_t size = 0;
            bool readable = refused || folder
                || (files[i].Open(inputs[i].path, input) && files[i].Size(&size));
            entries[i].stored = IsStoredEntryName(inputs[i].name);
            entries[i].xz = m_compression == PACKAGE_LZMA;
            entries[i].x86 = false;
            if (readable && !refused && entries[i].xz && !entries[i].stored) {
                // Programs get the branch converter: known by their first bytes.
                unsigned char start[X86_PROGRAM_PROBE_SIZE];
                uint32_t probe = size < sizeof start ? (uint32_t)size : (uint32_t)sizeof start;
                readable = files[i].ReadAt(0, start, probe);
                entries[i].x86 = readable && IsX86Program(start, probe);
            }
            files[i].Close();
            if (folder && !refused) FolderEntryInfo(&infos[i]);
            else if (readable && !refused) FileEntryInfo(input, &infos[i]);
            entries[i].readable = readable;
            entries[i].size = inputSizes[i] = size;
            if (sizes) sizes[i] = size;
            total += size;
        }
        if (progress) progress->InputsMeasured(count, total);
        FileEntries sources(this, inputs, count, infos, inputSizes, files, progress);
        if (sources.Ready()) {
            CompressionResult compression =
                CompressEntries(entries, count, workers, &sources, &sources, failed);
            result = sources.Result(compression);
        }
        if (*failed < 0) *failed = 0;
    }
    delete[] infos;
    delete[] entries;
    delete[] inputSizes;
    delete[] files;
    return result;
}

ArchiveResult ArchiveWriter::Finish(uint64_t* length) {
    if (!Accepting()) return ARCHIVE_FAILED;
    // Every entry is closed: the directory starts where the archive stands.
    uint64_t centralStart = m_sink->Position();
    int status = zipClose(m_zip, 0);
    m_zip = 0;
    if (status != ZIP_OK) return Failure();
    if (!MarkXzEntries(centralStart)) return Failure();
    *length = m_sink->Length();
    return ARCHIVE_OK;
}

ArchiveResult ArchiveWriter::Finish(const unsigned char** bytes, unsigned* length) {
    if (!m_memory) return ARCHIVE_FAILED;
    uint64_t size = 0;
    ArchiveResult result = Finish(&size);
    if (result != ARCHIVE_OK) return result;
    *bytes = m_memory->Bytes();
    *length = (unsigned)size;
    return ARCHIVE_OK;
}

void ArchiveWriter::Close() {
    // zipClose also releases minizip's state of an archive that broke off.
    if (m_zip) zipClose(m_zip, 0);
    delete m_memory;
    delete this;
}

ArchiveResult ArchiveWriter::Refusal(const String& name) const {
    if (!Accepting()) return ARCHIVE_FAILED;
    if (name.IsEmpty() || name.Length() >= 260) return ARCHIVE_BAD_NAME;
    if (EncodePackageText(name.c_str(), name.Length(), m_utf8, 0, 0) < 0) return ARCHIVE_BAD_NAME;
    return ARCHIVE_OK;
}

ArchiveResult ArchiveWriter::BeginEntry(const String& name, const EntryInfo& info, bool raw,
                                        bool text, uint64_t size, bool xz) {
    if (m_entries >= ARCHIVE_MOST_ENTRIES) return ARCHIVE_TOO_MANY_ENTRIES;
    // Info-ZIP's extended timestamp: the local header carries all three times, the central
    // directory the modification time; the flag byte 7 says all three were recorded.
    unsigned char localExtra[17] = {'U', 'T', 13, 0, 7};
    PutLittle32(localExtra + 5, info.modified);
    PutLittle32(localExtra + 9, info.accessed);
    PutLittle32(localExtra + 13, info.created);
    unsigned char centralExtra[9] = {'U', 'T', 5, 0, 7};
    PutLittle32(centralExtra + 5, info.modified);

    zip_fileinfo fields;
    memset(&fields, 0, sizeof(fields));
    fields.dosDate = DosDateTimeFromUnix(info.modified);
    fields.external_fa = info.externalAttributes;
    // minizip sets the text bit itself only for what it deflates.
    fields.internal_fa = text ? Z_TEXT : 0;

    // minizip derives the flags from the level: 8 gives 0x0002, and a stored entry, given
    // level 0, gets none.
    bool stored = IsStoredEntryName(name);
    // minizip knows no method but stored and deflate: an .xz entry is begun as a stored
    // one, whose fields it is in all else, and its method set in the bytes afterwards.
    xz = xz && !stored;
    uint64_t localHeader = m_sink->Position();
    int length = EncodePackageText(name.c_str(), name.Length(), m_utf8, 0, 0);
    char encoded[260 * 3 + 1];
    if (length < 0 || length >= (int)sizeof(encoded)) return Failure();
    EncodePackageText(name.c_str(), name.Length(), m_utf8, encoded, length);
    encoded[length] = 0;
    // ZIP64 only where a size may need it: an entry below that keeps the fields it always
    // had. (minizip adds the ZIP64 offset and end records by itself where they are needed.)
    int status = zipOpenNewFileInZip4_64(m_zip, encoded, &fields, localExtra,
        sizeof(localExtra), centralExtra, sizeof(centralExtra), 0, stored || xz ? 0 : Z_DEFLATED,
        stored || xz ? 0 : PACKAGE_COMPRESSION_LEVEL, raw, -MAX_WBITS, DEF_MEM_LEVEL,
        Z_DEFAULT_STRATEGY, 0, 0, PACKAGE_VERSION_MADE_BY, m_utf8 ? ZIP_FLAG_UTF8 : 0,
        size >= kZip64EntrySize);
    if (status != ZIP_OK) return Failure();
    size_t entry = m_xzEntries.Size();
    if (!m_xzEntries.Resize(entry + 1)) return Failure();
    m_xzEntries.Data()[entry] = xz;
    if (!xz) return ARCHIVE_OK;
    // The local header has just been written at `localHeader`, and nothing after it.
    unsigned char method[2];
    PutLittle16(method, PACKAGE_METHOD_XZ);
    uint64_t end = m_sink->Position();
    if (!m_sink->Seek(localHeader + LOCAL_METHOD) || !m_sink->Write(method, 2)
        || !m_sink->Seek(end))
        return Failure();
    return ARCHIVE_OK;
}

// The central directory, written by zipClose from `centralStart` on, has a header per
// entry in entry order; each .xz entry's takes the method its local header has.
bool ArchiveWriter::MarkXzEntries(uint64_t centralStart) {
    unsigned char method[2];
    PutLittle16(method, PACKAGE_METHOD_XZ);
    const unsigned char* xz = m_xzEntries.Data();
    uint64_t at = centralStart;
    bool marked = false;
    for (size_t i = 0; i < m_xzEntries.Size(); ++i) {
        unsigned char central[CENTRAL_HEADER_SIZE];
        if (!m_sink->Read(at, central, sizeof central)) return false;
        if (xz[i]) {
            if (!m_sink->Seek(at + CENTRAL_METHOD) || !m_sink->Write(method, 2)) return false;
            marked = true;
        }
        at += CENTRAL_HEADER_SIZE + GetLittle16(central + CENTRAL_NAME_LENGTH)
            + GetLittle16(central + CENTRAL_EXTRA_LENGTH)
            + GetLittle16(central + CENTRAL_COMMENT_LENGTH);
    }
    return !marked || m_sink->Seek(m_sink->Length());
}

ArchiveResult ArchiveWriter::Write(const void* bytes, unsigned length) {
    return zipWriteInFileInZip(m_zip, bytes, length) == ZIP_OK ? ARCHIVE_OK : Failure();
}

ArchiveResult ArchiveWriter::EndEntry() {
    // Writes the rest of the data, then the final CRC and sizes into the local header.
    if (zipCloseFileInZip(m_zip) != ZIP_OK) return Failure();
    ++m_entries;
    return ARCHIVE_OK;
}

ArchiveResult ArchiveWriter::EndRawEntry(uint32_t crc, uint64_t size) {
    if (zipCloseFileInZipRaw64(m_zip, size, crc) != ZIP_OK) return Failure();
    ++m_entries;
    return ARCHIVE_OK;
}

ArchiveResult ArchiveWriter::Failure() {
    m_broken = true;
    if (m_sink->Full()) return ARCHIVE_FULL;
    return m_sink->Failed() ? ARCHIVE_WRITE_FAILED : ARCHIVE_FAILED;
}
