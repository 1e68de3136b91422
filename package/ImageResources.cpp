/*
 * Rebuilds a PE image in memory with one more resource, and computes the PE checksum.
 * AddResourceToImage wraps the input in an Image; Parse checks the headers and flattens the
 * resource tree into an array of leaves, and Add puts the new leaf in, sorts, measures the
 * section, copies the image and has WriteTree lay the tree out again. Add needs a Parse that
 * returned IMAGE_OK. Leaves borrow their names and data from the input image and the caller's
 * buffers, so those must stay alive and unchanged until Add returns. The checksum functions stand
 * apart: one sums a whole image at once, while ImageChecksumSum takes it in parts.
 */
#include "ImageResources.h"

#include <stdlib.h>
#include <string.h>

#include "BinaryFields.h"

namespace {

// In an entry's first word this bit marks the offset of a name, in its second word the offset of a
// subtable; the other 31 bits are the offset, so 0x80000010 points to 0x10 from the start of the
// tree.
const uint32_t kHighBit = 0x80000000u;
// Bounds the leaf array, which is allocated once and never grows.
const unsigned kMaxLeaves = 65536;

// A key of the resource tree: a number, or a name of UTF-16 code units (little-endian, as
// they lie in the image).
struct Key {
    // Selects the valid fields: `id` when false, `name` and `length` when true. The name is
    // borrowed and has no terminator.
    bool named;
    uint32_t id;
    const unsigned char* name;
    unsigned length;   // code units
};

// One resource with its whole path through the tree, so that sorting and grouping need no tree
// nodes. The data is not owned.
struct Leaf {
    Key keys[3];   // type, name, language
    uint32_t codePage;
    const unsigned char* data;
    uint32_t size;
};

// Names sort before numbers, names by the value of their units without case folding, and a name
// before a longer one that begins with it: "AB", "ABC", then 1, 2.
int CompareKeys(const Key& a, const Key& b) {
    if (a.named != b.named) return a.named ? -1 : 1;
    if (!a.named) return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
    for (unsigned i = 0; i < a.length && i < b.length; ++i) {
        unsigned x = GetLittle16(a.name + 2 * i), y = GetLittle16(b.name + 2 * i);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
}

// Compares just the first `levels` keys. With levels = 1 a zero means the same type, with 2 the
// same type and name; on sorted leaves a nonzero result against the previous leaf marks the start
// of a new group.
int CompareLeaves(const Leaf& a, const Leaf& b, int levels) {
    for (int level = 0; level < levels; ++level) {
        int c = CompareKeys(a.keys[level], b.keys[level]);
        if (c) return c;
    }
    return 0;
}

// Works for any nonzero alignment, not just powers of two: AlignUp(13, 8) is 20 / 8 * 8 = 16, and
// 16 stays 16.
uint32_t AlignUp(uint32_t value, uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

struct Section {
    // Kept so that Add can patch the same header in the output, where the section table lies at
    // the same offset.
    unsigned header;   // offset of its header in the image
    uint32_t virtualSize, virtualAddress, rawSize, rawPointer;
};

// The parts of a PE image this writer reads and changes.
class Image {
public:
    Image(const unsigned char* bytes, unsigned size)
        : m_bytes(bytes), m_size(size), m_sections(0), m_count(0), m_leaves(0), m_leafCount(0) {}
    // Both pointers start as null, so this also holds when Parse gave up before allocating.
    ~Image() { free(m_sections); free(m_leaves); }

    ImageResult Parse();
    ImageResult Add(const AddedResource& resource, const unsigned char* typeName,
                    unsigned typeLength, const uint32_t* timeStamp, ByteBuffer& out);

private:
    // The sum is 64 bits wide: in 32 bits 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass.
    bool Has(uint64_t offset, uint64_t length) const { return offset + length <= m_size; }
    bool RvaToOffset(uint32_t rva, uint32_t length, uint32_t* offset) const;
    bool ReadTree(uint32_t directory, int level, Key keys[3], int* budget);
    bool ReadKey(uint32_t field, Key& key) const;
    uint32_t TreeSize(uint32_t* tables, uint32_t* strings) const;
    void WriteTree(unsigned char* section, uint32_t sectionRva) const;

    const unsigned char* m_bytes;
    unsigned m_size;
    unsigned m_fileHeader, m_optional, m_directories, m_directoryCount;
    uint32_t m_sectionAlignment, m_fileAlignment;
    Section* m_sections;
    unsigned m_count;
    unsigned m_resources;   // index of the resource section
    // Points into m_bytes. Offsets inside the tree count from here, whereas the data entries hold
    // RVAs.
    const unsigned char* m_tree;
    uint32_t m_treeSize;
    // Owned. In the image's order after Parse, in key order once Add has sorted it; TreeSize and
    // WriteTree need the latter.
    Leaf* m_leaves;
    unsigned m_leafCount;
};

// The whole range must lie in the file-backed part of one section. With a section at RVA 0x3000
// and file offset 0x1200, RVA 0x3010 becomes 0x1210. The length is compared with what remains of
// the section, so no addition can overflow.
bool Image::RvaToOffset(uint32_t rva, uint32_t length, uint32_t* offset) const {
    for (unsigned i = 0; i < m_count; ++i) {
        const Section& s = m_sections[i];
        if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize
            && length <= s.rawSize - (rva - s.virtualAddress)) {
            *offset = s.rawPointer + (rva - s.virtualAddress);
            return Has(*offset, length);
        }
    }
    return false;
}

// Damaged structure gives IMAGE_NOT_AN_EXECUTABLE; a readable layout that Add could not rearrange
// gives IMAGE_UNSUPPORTED.
ImageResult Image::Parse() {
    if (!Has(0, 64) || m_bytes[0] != 'M' || m_bytes[1] != 'Z') return IMAGE_NOT_AN_EXECUTABLE;
    uint32_t nt = GetLittle32(m_bytes + 0x3C);
    // The 24 bytes are the 4-byte signature and the 20-byte file header; the optional header
    // follows.
    if (!Has(nt, 24) || memcmp(m_bytes + nt, "PE\0\0", 4) != 0) return IMAGE_NOT_AN_EXECUTABLE;
    m_fileHeader = nt + 4;
    m_optional = nt + 24;
    unsigned optionalSize = GetLittle16(m_bytes + m_fileHeader + 16);
    if (!Has(m_optional, optionalSize) || optionalSize < 96) return IMAGE_NOT_AN_EXECUTABLE;
    unsigned magic = GetLittle16(m_bytes + m_optional);
    // The 64-bit format (0x20B) has wider fields ahead of the directory count, so it lies at 108
    // instead of 92. Zero stands for an unknown format.
    unsigned countField = magic == 0x10B ? 92 : magic == 0x20B ? 108 : 0;
    if (!countField || optionalSize < countField + 4) return IMAGE_NOT_AN_EXECUTABLE;
    m_directoryCount = GetLittle32(m_bytes + m_optional + countField);
    m_directories = m_optional + countField + 4;
    // The limit of 16 is tested first and keeps the product at 128 or less, so the sum after it
    // cannot be inflated by a huge count.
    if (m_directoryCount > 16 || m_directories + 8 * m_directoryCount > m_optional + optionalSize)
        return IMAGE_NOT_AN_EXECUTABLE;
    m_sectionAlignment = GetLittle32(m_bytes + m_optional + 32);
    m_fileAlignment = GetLittle32(m_bytes + m_optional + 36);
    // AlignUp divides by both values in Add.
    if (!m_sectionAlignment || !m_fileAlignment) return IMAGE_NOT_AN_EXECUTABLE;

    m_count = GetLittle16(m_bytes + m_fileHeader + 2);
    unsigned table = m_optional + optionalSize;
    if (!m_count || !Has(table, 40ull * m_count)) return IMAGE_NOT_AN_EXECUTABLE;
    m_sections = (Section*)calloc(m_count, sizeof(Section));
    if (!m_sections) return IMAGE_NO_MEMORY;
    for (unsigned i = 0; i < m_count; ++i) {
        Section& s = m_sections[i];
        s.header = table + 40 * i;
        s.virtualSize = GetLittle32(m_bytes + s.header + 8);
        s.virtualAddress = GetLittle32(m_bytes + s.header + 12);
        s.rawSize = GetLittle32(m_bytes + s.header + 16);
        s.rawPointer = GetLittle32(m_bytes + s.header + 20);
        // A section without file data may carry a meaningless pointer, so it is checked only when
        // there is data.
        if (s.rawSize && !Has(s.rawPointer, s.rawSize)) return IMAGE_NOT_AN_EXECUTABLE;
    }

    // The resource directory must start its own section, and only relocations may follow
    // it: they are the one kind of section that nothing points into but a directory entry.
    if (m_directoryCount < 3) return IMAGE_UNSUPPORTED;
    // The resource directory is number 2 and each entry has 8 bytes, hence 16.
    uint32_t treeRva = GetLittle32(m_bytes + m_directories + 16);
    if (!treeRva) return IMAGE_UNSUPPORTED;
    // The count itself serves as "not found", since valid indexes end below it.
    m_resources = m_count;
    for (unsigned i = 0; i < m_count; ++i)
        if (m_sections[i].virtualAddress == treeRva) m_resources = i;
    if (m_resources == m_count) return IMAGE_UNSUPPORTED;
    const Section& resources = m_sections[m_resources];
    for (unsigned i = 0; i < m_count; ++i) {
        const Section& s = m_sections[i];
        // Add copies everything in front of the resource data as one block, so no earlier section
        // may reach past that point.
        if (i < m_resources && s.rawSize && s.rawPointer + s.rawSize > resources.rawPointer)
            return IMAGE_UNSUPPORTED;
        // The literal's own terminator makes up the eighth byte, so the whole name field is
        // compared.
        if (i > m_resources && (memcmp(m_bytes + s.header, ".reloc\0", 8) != 0
                                || s.virtualAddress < resources.virtualAddress
                                || (s.rawSize && s.rawPointer < resources.rawPointer + resources.rawSize)))
            return IMAGE_UNSUPPORTED;
    }
    // The symbol table is found by a file offset, which Add does not adjust.
    if (GetLittle32(m_bytes + m_fileHeader + 8) != 0) return IMAGE_UNSUPPORTED;  // symbols
    // Directory 4 is the certificate table: a signature would no longer match the changed bytes.
    if (m_directoryCount > 4 && GetLittle32(m_bytes + m_directories + 4 * 8)) return IMAGE_UNSUPPORTED;

    m_tree = m_bytes + resources.rawPointer;
    // The tree is bounded by the smaller of the two sizes, or by the raw size when the virtual
    // size is zero.
    m_treeSize = resources.rawSize < resources.virtualSize || !resources.virtualSize
                 ? resources.rawSize : resources.virtualSize;
    // The extra element leaves room for Add to insert one leaf into a full array.
    m_leaves = (Leaf*)calloc(kMaxLeaves + 1, sizeof(Leaf));
    if (!m_leaves) return IMAGE_NO_MEMORY;
    Key keys[3];
    // Even 65536 leaves that share no tables need just three entries each, 196608 in all, so the
    // leaf limit is still reachable.
    int budget = 3 * kMaxLeaves;   // directory entries read, against loops and bombs
    return ReadTree(0, 0, keys, &budget) ? IMAGE_OK : IMAGE_NOT_AN_EXECUTABLE;
}

// A name is a 16-bit length and then its units. For the field 0x80000100 and a length of 3, the 8
// bytes from 0x100 to 0x107 must lie inside the tree.
bool Image::ReadKey(uint32_t field, Key& key) const {
    key.named = (field & kHighBit) != 0;
    key.id = field;
    key.name = 0;
    key.length = 0;
    if (!key.named) return true;
    uint32_t at = field & ~kHighBit;
    if ((uint64_t)at + 2 > m_treeSize) return false;
    key.length = GetLittle16(m_tree + at);
    if ((uint64_t)at + 2 + 2ull * key.length > m_treeSize) return false;
    key.name = m_tree + at + 2;
    key.id = 0;
    return true;
}

// `keys` is the path to the current entry: each level overwrites its own slot and recursion fills
// the deeper ones, so at level 2 all three are set and can be copied into the leaf. The budget is
// shared by the whole recursion.
bool Image::ReadTree(uint32_t directory, int level, Key keys[3], int* budget) {
    if ((uint64_t)directory + 16 > m_treeSize) return false;
    // Named and numbered entries are counted separately but stored in one run; ReadKey tells them
    // apart by the high bit.
    unsigned entries = GetLittle16(m_tree + directory + 12) + GetLittle16(m_tree + directory + 14);
    if ((uint64_t)directory + 16 + 8ull * entries > m_treeSize) return false;
    for (unsigned i = 0; i < entries; ++i) {
        if (--*budget < 0) return false;
        const unsigned char* entry = m_tree + directory + 16 + 8 * i;
        if (!ReadKey(GetLittle32(entry), keys[level])) return false;
        uint32_t target = GetLittle32(entry + 4);
        bool isDirectory = (target & kHighBit) != 0;
        if (isDirectory != (level < 2)) return false;   // three levels, no more, no less
        if (isDirectory) {
            if (!ReadTree(target & ~kHighBit, level + 1, keys, budget)) return false;
            continue;
        }
        if ((uint64_t)target + 16 > m_treeSize || m_leafCount >= kMaxLeaves) return false;
        Leaf& leaf = m_leaves[m_leafCount++];
        memcpy(leaf.keys, keys, sizeof(leaf.keys));
        uint32_t rva = GetLittle32(m_tree + target), offset = 0;
        leaf.size = GetLittle32(m_tree + target + 4);
        leaf.codePage = GetLittle32(m_tree + target + 8);
        // The data entry gives an RVA, so the block may lie in any section with file data, not
        // just in the resource section.
        if (!RvaToOffset(rva, leaf.size, &offset)) return false;
        leaf.data = m_bytes + offset;
    }
    return true;
}

// The size of the new section's tree part: directory tables and their entries, the data
// entries, then the names; the data blocks follow, 8-byte aligned.
uint32_t Image::TreeSize(uint32_t* tables, uint32_t* strings) const {
    // Starts with the 16-byte header of the root table. A single leaf with a 7-unit type name and
    // numbered name and language gives 16 + 24 + 24 + 8 = 72 for the tables, strings at 72 + 16 =
    // 88, and 88 + 16 = 104 as the start of the data.
    uint32_t size = 16, names = 0;
    for (unsigned i = 0; i < m_leafCount; ++i) {
        const Leaf& leaf = m_leaves[i];
        for (int level = 0; level < 3; ++level) {
            // The comparison includes the levels above, so a new type also counts a new name and a
            // new language, even if their numbers repeat.
            bool first = i == 0 || CompareLeaves(m_leaves[i - 1], leaf, level + 1) != 0;
            if (!first) continue;
            size += 8 + (level < 2 ? 16 : 0);   // the entry, and the table below it
            if (leaf.keys[level].named) names += 2 + 2 * leaf.keys[level].length;
        }
    }
    *tables = size;
    *strings = size + 16 * m_leafCount;
    return AlignUp(*strings + names, 8);
}

// Needs sorted leaves and a zeroed section: the entry counts are incremented in place. Four
// positions advance side by side, for tables, data entries, names and data blocks, and they stay
// apart because TreeSize measured each region by the same grouping.
void Image::WriteTree(unsigned char* section, uint32_t sectionRva) const {
    uint32_t tables, strings;
    uint32_t data = TreeSize(&tables, &strings);
    uint32_t dataEntries = tables;

    // Tables in breadth-first order: the root, the tables of the types, then those of the
    // names. Each level's tables are laid out in leaf order, so a running offset per level
    // finds them.
    uint32_t typeCount = 0, nameCount = 0;
    for (unsigned i = 0; i < m_leafCount; ++i) {
        if (i == 0 || CompareLeaves(m_leaves[i - 1], m_leaves[i], 1)) ++typeCount;
        if (i == 0 || CompareLeaves(m_leaves[i - 1], m_leaves[i], 2)) ++nameCount;
    }
    uint32_t next[3];   // where the next table of each level starts
    next[0] = 0;
    // With 2 types and 3 names the root takes 16 + 16 = 32 bytes, so the name tables start at 32;
    // these take 2 * 16 + 3 * 8 = 56, so the language tables start at 88.
    next[1] = 16 + 8 * typeCount;
    next[2] = next[1] + 16 * typeCount + 8 * nameCount;
    uint32_t table[3] = {0, 0, 0};    // the table of each level being filled
    uint32_t filled[3] = {0, 0, 0};   // entries written into it

    for (unsigned i = 0; i < m_leafCount; ++i) {
        const Leaf& leaf = m_leaves[i];
        for (int level = 0; level < 3; ++level) {
            bool first = i == 0 || CompareLeaves(m_leaves[i - 1], leaf, level + 1) != 0;
            if (!first) continue;
            // A new key at this level: an entry in the level's table, and below it a new
            // table (or, at the language level, the data entry).
            unsigned char* header = section + table[level];
            const Key& key = leaf.keys[level];
            // Offset 12 counts the named entries and 14 the numbered ones. Key order puts the
            // named ones first, as the format requires.
            PutLittle16(header + (key.named ? 12 : 14),
                        GetLittle16(header + (key.named ? 12 : 14)) + 1);
            unsigned char* entry = section + table[level] + 16 + 8 * filled[level]++;
            if (key.named) {
                // A name is written again under each parent that uses it, just as TreeSize counts
                // it.
                PutLittle32(entry, kHighBit | strings);
                PutLittle16(section + strings, key.length);
                memcpy(section + strings + 2, key.name, 2 * key.length);
                strings += 2 + 2 * key.length;
            } else {
                PutLittle32(entry, key.id);
            }
            if (level < 2) {
                uint32_t below = next[level + 1];
                // The table's size must be known now, because the next table of that level starts
                // right behind it. A type with the names 1, 1 and 2 (the first in two languages)
                // yields 2 entries, a table of 32 bytes.
                uint32_t belowEntries = 0;   // how many keys the new table will hold
                for (unsigned j = i; j < m_leafCount && CompareLeaves(m_leaves[j], leaf, level + 1) == 0; ++j)
                    if (j == i || CompareLeaves(m_leaves[j - 1], m_leaves[j], level + 2)) ++belowEntries;
                PutLittle32(entry + 4, kHighBit | below);
                next[level + 1] = below + 16 + 8 * belowEntries;
                // Later leaves with the same key fill this table until the next new key replaces
                // it.
                table[level + 1] = below;
                filled[level + 1] = 0;
            } else {
                PutLittle32(entry + 4, dataEntries);
                unsigned char* dataEntry = section + dataEntries;
                // The loader expects an RVA here, unlike the other offsets, which count from the
                // start of the section.
                PutLittle32(dataEntry, sectionRva + data);
                PutLittle32(dataEntry + 4, leaf.size);
                PutLittle32(dataEntry + 8, leaf.codePage);
                memcpy(section + data, leaf.data, leaf.size);
                dataEntries += 16;
                data = AlignUp(data + leaf.size, 8);
            }
        }
    }
}

ImageResult Image::Add(const AddedResource& resource, const unsigned char* typeName,
                       unsigned typeLength, const uint32_t* timeStamp, ByteBuffer& out) {
    Leaf added;
    // Zeroing also makes the name and language keys numbered ones and sets the code page to 0.
    memset(&added, 0, sizeof(added));
    added.keys[0].named = true;
    added.keys[0].name = typeName;
    added.keys[0].length = typeLength;
    added.keys[1].id = resource.id;
    added.keys[2].id = resource.language;
    added.data = resource.data;
    added.size = resource.size;
    // Into its place in key order, replacing an entry of the same keys.
    unsigned at = 0;
    while (at < m_leafCount && CompareLeaves(m_leaves[at], added, 3) < 0) ++at;
    // All three keys must match: the same type and id under another language is a leaf of its own.
    if (at < m_leafCount && CompareLeaves(m_leaves[at], added, 3) == 0) {
        m_leaves[at] = added;
    } else {
        memmove(m_leaves + at + 1, m_leaves + at, (m_leafCount - at) * sizeof(Leaf));
        m_leaves[at] = added;
        ++m_leafCount;
    }
    // Leaves as read follow the image's own order; the new tree wants key order.
    for (unsigned i = 1; i < m_leafCount; ++i)
        for (unsigned j = i; j > 0 && CompareLeaves(m_leaves[j - 1], m_leaves[j], 3) > 0; --j) {
            Leaf swap = m_leaves[j]; m_leaves[j] = m_leaves[j - 1]; m_leaves[j - 1] = swap;
        }

    uint32_t tables, strings;
    uint64_t treeSize = TreeSize(&tables, &strings);
    // Follows the placement in WriteTree and must stay in step with it, as the result sizes the
    // buffer. From a tree part of 104, blocks of 5 and 10 bytes end at 109 and then at 112 + 10 =
    // 122.
    for (unsigned i = 0; i < m_leafCount; ++i) treeSize = AlignUp((uint32_t)treeSize, 8) + m_leaves[i].size;
    if (treeSize > 0x7FFFFFFF) return IMAGE_UNSUPPORTED;
    const Section& resources = m_sections[m_resources];
    uint32_t newVirtualSize = (uint32_t)treeSize;
    // The virtual size stays exact while the file size is padded: 122 bytes take 512 in the file
    // at an alignment of 512.
    uint32_t newRawSize = AlignUp(newVirtualSize, m_fileAlignment);

    uint32_t oldEnd = 0;   // the end of the last section's data; an overlay may follow
    for (unsigned i = 0; i < m_count; ++i)
        if (m_sections[i].rawSize && m_sections[i].rawPointer + m_sections[i].rawSize > oldEnd)
            oldEnd = m_sections[i].rawPointer + m_sections[i].rawSize;
    uint32_t following = 0;
    for (unsigned i = m_resources + 1; i < m_count; ++i) following += m_sections[i].rawSize;
    // What precedes the resources, the new section, the sections behind it, and the overlay.
    uint64_t newSize = (uint64_t)resources.rawPointer + newRawSize + following + (m_size - oldEnd);
    if (newSize > 0x7FFFFFFF) return IMAGE_UNSUPPORTED;
    // The input is still read after this, so `out` must not be the buffer that holds it.
    if (!out.Resize((size_t)newSize)) return IMAGE_NO_MEMORY;
    unsigned char* bytes = out.Data();
    // WriteTree counts up from these zeros, and the padding between blocks and sections comes from
    // them too.
    memset(bytes, 0, out.Size());
    // Brings the headers along, so the patches below go into the copy while old values are still
    // read from m_bytes.
    memcpy(bytes, m_bytes, resources.rawPointer);
    WriteTree(bytes + resources.rawPointer, resources.virtualAddress);
    PutLittle32(bytes + resources.header + 8, newVirtualSize);
    PutLittle32(bytes + resources.header + 16, newRawSize);

    // The relocations move behind the grown section, in the file and in memory; the data
    // directories that point into them move along.
    uint32_t rawAt = resources.rawPointer + newRawSize;
    uint32_t virtualEnd = resources.virtualAddress + newVirtualSize;
    for (unsigned i = m_resources + 1; i < m_count; ++i) {
        const Section& s = m_sections[i];
        // With the resources at 0x5000 and 0x1234 bytes long, the end 0x6234 is rounded up to
        // 0x7000 at an alignment of 0x1000.
        uint32_t newAddress = AlignUp(virtualEnd, m_sectionAlignment);
        if (s.rawSize) memcpy(bytes + rawAt, m_bytes + s.rawPointer, s.rawSize);
        PutLittle32(bytes + s.header + 12, newAddress);
        PutLittle32(bytes + s.header + 20, s.rawSize ? rawAt : 0);
        uint32_t extent = s.virtualSize ? s.virtualSize : s.rawSize;
        for (unsigned d = 0; d < m_directoryCount; ++d) {
            unsigned char* directory = bytes + m_directories + 8 * d;
            uint32_t rva = GetLittle32(directory);
            // Keeps the distance from the section's start: when it moves from 0x6000 to 0x7000,
            // 0x6010 becomes 0x7010. Directory 2 is left out because the resource section stays
            // where it is.
            if (d != 2 && rva >= s.virtualAddress && rva < s.virtualAddress + extent)
                PutLittle32(directory, rva - s.virtualAddress + newAddress);
        }
        rawAt += s.rawSize;
        virtualEnd = newAddress + extent;
    }
    memcpy(bytes + rawAt, m_bytes + oldEnd, m_size - oldEnd);

    PutLittle32(bytes + m_directories + 2 * 8 + 4, newVirtualSize);
    PutLittle32(bytes + m_optional + 56, AlignUp(virtualEnd, m_sectionAlignment));
    uint32_t initialized = GetLittle32(m_bytes + m_optional + 8);
    // The header's total of initialized data swaps the old raw size for the new one; unsigned
    // arithmetic gives the right result for a smaller section too.
    PutLittle32(bytes + m_optional + 8, initialized - resources.rawSize + newRawSize);
    if (timeStamp) PutLittle32(bytes + m_fileHeader + 4, *timeStamp);
    const unsigned checksum = m_optional + 64;
    // Must come last, since the sum covers every header field written above.
    PutLittle32(bytes + checksum, ImageChecksum(bytes, (unsigned)out.Size(), checksum));
    return IMAGE_OK;
}

}  // namespace

// Each carry is folded back into the low 16 bits: 0xFFFF + 2 = 0x10001 becomes 2. An odd last byte
// counts as the low half of a word, which is why a part of odd length can only be the last.
void ImageChecksumSum::Add(const unsigned char* bytes, size_t size) {
    uint64_t sum = m_sum;
    size_t i = 0;
    for (; i + 1 < size; i += 2) {
        sum += GetLittle16(bytes + i);
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    if (i < size) {
        sum += bytes[i];
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    m_sum = (uint32_t)sum;
}

// The order of addition does not matter, so parts may be summed independently and merged. Two
// 16-bit sums reach at most 0x1FFFE, which one fold brings back to 0xFFFF.
void ImageChecksumSum::Add(const ImageChecksumSum& other) {
    uint32_t sum = m_sum + other.m_sum;
    m_sum = (sum & 0xFFFF) + (sum >> 16);
}

// Takes the length of the whole file, not of the last part, and leaves the sum unchanged.
uint32_t ImageChecksumSum::Finish(uint64_t fileSize) const {
    return ((m_sum & 0xFFFF) + (m_sum >> 16)) + (uint32_t)fileSize;
}

unsigned ImageChecksumOffset(const unsigned char* image, unsigned size) {
    if (size < 64 || image[0] != 'M' || image[1] != 'Z') return 0;
    uint32_t nt = GetLittle32(image + 0x3C);
    // The 68 bytes reach to the end of the 4-byte field at 64, so a returned offset can be written
    // without another check. With the PE header at 0x80 the result is 0xD8.
    if ((uint64_t)nt + 24 + 68 > size || memcmp(image + nt, "PE\0\0", 4) != 0) return 0;
    return nt + 24 + 64;
}

uint32_t ImageChecksum(const unsigned char* image, unsigned size, unsigned checksumOffset) {
    uint64_t sum = 0;
    for (unsigned i = 0; i + 1 < size; i += 2) {
        // Skipping the field's two words equals summing them as zero; the offset must be even for
        // the skip to cover exactly those four bytes.
        if (i >= checksumOffset && i < checksumOffset + 4) continue;
        sum += GetLittle16(image + i);
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    if (size & 1) {
        sum += image[size - 1];
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return (uint32_t)((sum & 0xFFFF) + (sum >> 16)) + size;
}

ImageResult AddResourceToImage(const unsigned char* image, unsigned size,
                               const AddedResource& resource, const uint32_t* timeStamp,
                               ByteBuffer& out) {
    Image parsed(image, size);
    ImageResult result = parsed.Parse();
    if (result != IMAGE_OK) return result;
    // Holds 64 units, the limit checked below. The added leaf points into it, so it must live
    // until Add returns.
    unsigned char name[2 * 64];
    unsigned length = (unsigned)strlen(resource.typeName);
    if (length == 0 || length > 64) return IMAGE_UNSUPPORTED;
    // Each byte becomes one unit; the cast keeps bytes from 0x80 up from being sign-extended.
    for (unsigned i = 0; i < length; ++i) PutLittle16(name + 2 * i, (unsigned char)resource.typeName[i]);
    return parsed.Add(resource, name, length, timeStamp, out);
}
