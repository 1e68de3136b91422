/*
 * Reads from a program file's raw bytes whether it is a 64-bit image and whether it exports
 * DllRegisterServer, without loading it, so a 32-bit process can examine a 64-bit library.
 * InspectPeFile maps the file and passes the view to InspectPeImage, which follows the headers to
 * the section table and the export names. Offsets found in the file are used only through Bytes,
 * which checks them against the size, so a truncated or damaged file ends in false and not in a
 * read outside the buffer.
 */
#include "PeImage.h"

#include <windows.h>

#include "framework/Scoped.h"

namespace {

// A view of the image that does not own its bytes; they must outlive it. The readers assemble
// little-endian values and leave `value` untouched when they return false.
class Bytes {
public:
    Bytes(const unsigned char* bytes, unsigned size) : m_bytes(bytes), m_size(size) {}
    bool Fits(unsigned offset, unsigned length) const {
        // Subtracting avoids the overflow that offset + length could have: 0xFFFFFFFE + 2 would
        // wrap to 0 and seem to fit.
        return offset <= m_size && length <= m_size - offset;
    }
    bool U16(unsigned offset, unsigned& value) const {
        if (!Fits(offset, 2)) return false;
        value = m_bytes[offset] | (m_bytes[offset + 1] << 8);
        return true;
    }
    bool U32(unsigned offset, unsigned& value) const {
        if (!Fits(offset, 4)) return false;
        value = m_bytes[offset] | (m_bytes[offset + 1] << 8) | (m_bytes[offset + 2] << 16) |
                ((unsigned)m_bytes[offset + 3] << 24);
        return true;
    }
    // True when a NUL-terminated name equal to `name` starts at the offset.
    bool NameIs(unsigned offset, const char* name) const {
        for (unsigned i = 0;; ++i) {
            if (!Fits(offset + i, 1) || offset + i < offset) return false;
            // The terminating NUL is compared too, so "DllRegisterServerEx" differs at index 17
            // and does not match.
            if (m_bytes[offset + i] != (unsigned char)name[i]) return false;
            if (!name[i]) return true;
        }
    }

private:
    const unsigned char* m_bytes;
    unsigned m_size;
};

const unsigned kMagicPe32 = 0x10B, kMagicPe32Plus = 0x20B;
const unsigned kSectionHeaderSize = 40;
const unsigned kMostNames = 65536;  // more than any real library exports

struct Sections {
    unsigned offset, count;
};

// The file offset of a relative virtual address, through the section table.
bool RvaToOffset(const Bytes& image, const Sections& sections, unsigned rva, unsigned& offset) {
    for (unsigned i = 0; i < sections.count; ++i) {
        unsigned at = sections.offset + i * kSectionHeaderSize;
        unsigned virtualSize, address, rawSize, rawOffset;
        if (!image.U32(at + 8, virtualSize) || !image.U32(at + 12, address) ||
            !image.U32(at + 16, rawSize) || !image.U32(at + 20, rawOffset))
            return false;
        // Either size can be the larger one, as raw data is padded and memory may extend past it.
        // With address 0x1000, virtual size 0x500, raw size 0x400 and raw offset 0x600, the
        // address 0x1200 gives offset 0x800.
        unsigned extent = virtualSize > rawSize ? virtualSize : rawSize;
        if (rva >= address && rva - address < extent) {
            // The address belongs to this section but has no bytes in the file, like 0x1450 in
            // that example.
            if (rva - address >= rawSize) return false;
            offset = rawOffset + (rva - address);
            return true;
        }
    }
    return false;
}

bool ExportsName(const Bytes& image, const Sections& sections, unsigned exportRva,
                 const char* name) {
    unsigned directory, nameCount, namesRva, names;
    if (!exportRva || !RvaToOffset(image, sections, exportRva, directory)) return false;
    if (!image.U32(directory + 24, nameCount) || !image.U32(directory + 32, namesRva))
        return false;
    // The limit bounds the loop below, whatever count a damaged file claims.
    if (nameCount > kMostNames || !RvaToOffset(image, sections, namesRva, names)) return false;
    for (unsigned i = 0; i < nameCount; ++i) {
        unsigned nameRva, nameOffset;
        if (!image.U32(names + 4 * i, nameRva)) return false;
        // A name whose address leads nowhere is passed over; only an unreadable table entry ends
        // the search.
        if (RvaToOffset(image, sections, nameRva, nameOffset) && image.NameIs(nameOffset, name))
            return true;
    }
    return false;
}

}  // namespace

bool InspectPeImage(const unsigned char* bytes, unsigned size, PeImageFacts& facts) {
    facts.is64Bit = false;
    facts.exportsRegisterServer = false;
    Bytes image(bytes, size);
    unsigned mz, peOffset, signature, magic;
    if (!image.U16(0, mz) || mz != 0x5A4D || !image.U32(0x3C, peOffset)) return false;
    if (!image.U32(peOffset, signature) || signature != 0x00004550) return false;
    unsigned fileHeader = peOffset + 4, optionalHeader = fileHeader + 20;
    if (optionalHeader < peOffset || !image.U16(optionalHeader, magic)) return false;
    if (magic != kMagicPe32 && magic != kMagicPe32Plus) return false;
    // From here on the result is true: the kind is known, and headers that cannot be read further
    // just leave exportsRegisterServer false.
    facts.is64Bit = magic == kMagicPe32Plus;

    unsigned sectionCount, optionalSize, directoryCount, exportRva;
    if (!image.U16(fileHeader + 2, sectionCount) || !image.U16(fileHeader + 16, optionalSize))
        return true;
    // The section table follows the optional header, whose size is taken from the file header
    // because it varies.
    Sections sections = {optionalHeader + optionalSize, sectionCount};
    // The directory count lies 16 bytes further on in a 64-bit image, whose header has wider
    // fields. The export directory's address comes right after the count.
    unsigned counts = optionalHeader + (facts.is64Bit ? 108 : 92);
    if (!image.U32(counts, directoryCount) || directoryCount < 1 ||
        !image.U32(counts + 4, exportRva))
        return true;
    facts.exportsRegisterServer = ExportsName(image, sections, exportRva, "DllRegisterServer");
    return true;
}

bool InspectPeFile(const String& path, PeImageFacts& facts) {
    // Set before the file is opened, so every failure leaves both facts false.
    facts.is64Bit = false;
    facts.exportsRegisterServer = false;
    ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, 0,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0));
    if (!file.IsSet()) return false;
    DWORD high = 0;
    DWORD size = ::GetFileSize(file, &high);
    bool inspected = false;
    // An empty file cannot be mapped, and one of 4 GB or more does not fit the 32-bit size.
    if (size != INVALID_FILE_SIZE && high == 0 && size > 0) {
        // Mapped as plain data and not as an image, so the bytes lie as in the file and addresses
        // must go through RvaToOffset.
        ScopedHandle mapping(::CreateFileMappingW(file, 0, PAGE_READONLY, 0, 0, 0));
        if (mapping.IsSet()) {
            const unsigned char* view =
                (const unsigned char*)::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
            if (view) {
                inspected = InspectPeImage(view, size, facts);
                ::UnmapViewOfFile(view);
            }
        }
    }
    return inspected;
}
