#pragma once
// minizip's callback set, declared by its ioapi.h.
struct zlib_filefunc_def_s;

// A read-only memory block seen by minizip as a file: every read and seek stays inside
// the block, whatever offsets the archive's headers claim.
struct MemoryFile {
    const unsigned char* bytes;
    unsigned long length;
    unsigned long position;
};

// Fills minizip's file-access callbacks so that opening any name yields `file`.
void FillMemoryFileFunctions(zlib_filefunc_def_s* functions, MemoryFile* file);
