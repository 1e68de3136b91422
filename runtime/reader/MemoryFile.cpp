/*
 * Lets minizip read an archive out of a memory block through its file callbacks.
 * FillMemoryFileFunctions passes the MemoryFile as the opaque pointer, opening hands that pointer
 * back as the stream, and reading, seeking and telling then share its one position. The position
 * stays within the length, which the subtractions in ReadMemory and SeekMemory rely on to not wrap
 * around.
 */
#include "MemoryFile.h"

#include <string.h>

#include "ioapi.h"

static voidpf ZCALLBACK OpenMemory(voidpf opaque, const char*, int mode) {
    if (mode & ZLIB_FILEFUNC_MODE_WRITE) return 0;
    MemoryFile* file = (MemoryFile*)opaque;
    file->position = 0;
    return file;
}

static uLong ZCALLBACK ReadMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    MemoryFile* file = (MemoryFile*)stream;
    unsigned long left = file->length - file->position;
    // A read across the end is shortened: at position 90 of 100, a request for 20 copies and
    // returns 10.
    if (size > left) size = left;
    memcpy(buffer, file->bytes + file->position, size);
    file->position += size;
    return size;
}

static uLong ZCALLBACK WriteMemory(voidpf, voidpf, const void*, uLong) { return 0; }

static long ZCALLBACK TellMemory(voidpf, voidpf stream) {
    return (long)((MemoryFile*)stream)->position;
}

static long ZCALLBACK SeekMemory(voidpf, voidpf stream, uLong offset, int origin) {
    MemoryFile* file = (MemoryFile*)stream;
    unsigned long base;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = file->position; break;
    // The offset is unsigned, so from the end only 0 passes the check below.
    case ZLIB_FILEFUNC_SEEK_END: base = file->length; break;
    default: return -1;
    }
    // Offsets come from the archive and may be anything; positions past the end fail.
    if (offset > file->length - base) return -1;
    file->position = base + offset;
    return 0;
}

// The block stays with its owner.
static int ZCALLBACK CloseMemory(voidpf, voidpf) { return 0; }
static int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

void FillMemoryFileFunctions(zlib_filefunc_def_s* functions, MemoryFile* file) {
    functions->zopen_file = OpenMemory;
    functions->zread_file = ReadMemory;
    functions->zwrite_file = WriteMemory;
    functions->ztell_file = TellMemory;
    functions->zseek_file = SeekMemory;
    functions->zclose_file = CloseMemory;
    functions->zerror_file = MemoryError;
    functions->opaque = file;
}
