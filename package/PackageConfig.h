#pragma once
#include "framework/CodePage.h"
#include "framework/String.h"

// The configuration record, entry 0 of the package: five NUL-terminated strings, then
// TargetOsMask and FileCount as little-endian 32-bit integers, with no alignment. The
// strings are UTF-8 in a package whose entries carry bit 11, else ANSI (PackageText.h).
struct PackageConfig {
    PackageConfig() : TargetOsMask(0), FileCount(0) {}

    String ProductName;
    String WebCaption;
    String WebUrl;
    String LicenseText;
    String InfoText;
    int TargetOsMask;
    unsigned FileCount;
};

// Where one string of a record lies in the record's bytes.
struct RecordSpan {
    unsigned offset;
    unsigned length;
};

// The spans of the two texts that the installer writes to files: a package without
// bit 11 gets them back byte for byte, as they were built.
struct RecordTextSpans {
    RecordSpan license;
    RecordSpan info;
};

// Serialises the record into a new buffer of *size bytes, which the caller releases with
// delete[]: the strings in UTF-8 when `utf8`, else as ASCII. Returns 0 when the memory
// cannot be had or a string cannot take that form.
unsigned char* SerializePackageConfig(const PackageConfig& config, bool utf8, unsigned* size);

// Splits a record of `size` bytes whose entry has the general-purpose `entryFlags`.
// Returns false, leaving what was read so far, when the five terminators and the two
// integers do not fit into `size` (nothing is read beyond it), or when a string under
// bit 11 is not valid UTF-8. ANSI strings are decoded through `ansi`, each broken
// character as the code page's stand-in, as the system would have shown them.
bool ParsePackageConfig(const unsigned char* bytes, unsigned size, unsigned entryFlags,
                        const AnsiCodePage& ansi, PackageConfig& config,
                        RecordTextSpans* spans = 0);
