#pragma once
#include <stddef.h>
#include <stdint.h>

#include "ByteBuffer.h"

// Adds one resource to a Windows executable image by rewriting its resource section, the
// way the system's resource update does, but on any system: the resource tree is read,
// the entry added (or replaced), and the section written anew, named entries before
// numbered ones at each level and every data block 8-byte aligned. Sections after the
// resource section (the base relocations) move with it; the data directories, the image
// size and the checksum follow.
struct AddedResource {
    const char* typeName;   // a named type, such as "IDR_EXE"
    unsigned id;
    unsigned language;
    const unsigned char* data;
    unsigned size;
};

enum ImageResult {
    IMAGE_OK,
    IMAGE_NOT_AN_EXECUTABLE,   // no PE image, or one whose headers or tree are damaged
    IMAGE_UNSUPPORTED,         // no resource section, a signature, symbols, or sections
                               // after the resources other than relocations
    IMAGE_NO_MEMORY,
};

// Writes the new image into `out`. `timeStamp`, when given, replaces the header's time
// stamp; otherwise the image keeps its own.
ImageResult AddResourceToImage(const unsigned char* image, unsigned size,
                               const AddedResource& resource, const uint32_t* timeStamp,
                               ByteBuffer& out);

// The PE checksum of an image whose checksum field lies at `checksumOffset`.
uint32_t ImageChecksum(const unsigned char* image, unsigned size, unsigned checksumOffset);

// The same checksum over a file given in parts, in order (every part but the last of an
// even length), for a file too large to hold: the part holding the checksum field must
// have it zeroed.
class ImageChecksumSum {
public:
    ImageChecksumSum() : m_sum(0) {}
    void Add(const unsigned char* bytes, size_t size);
    // The words another sum took, as if they followed.
    void Add(const ImageChecksumSum& other);
    uint32_t Finish(uint64_t fileSize) const;

private:
    uint32_t m_sum;
};

// Where the checksum field of a parsed PE image lies; 0 when it is none.
unsigned ImageChecksumOffset(const unsigned char* image, unsigned size);
