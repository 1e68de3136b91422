#pragma once
#include "framework/String.h"

// The configuration record, entry 0 of the package: five NUL-terminated strings, then
// TargetOsMask and FileCount as little-endian 32-bit integers, with no alignment.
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

// Serialises the record into a new buffer of *size bytes, which the caller releases with
// delete[]. Returns 0 when the memory cannot be had.
unsigned char* SerializePackageConfig(const PackageConfig& config, unsigned* size);

// Splits a record of `size` bytes. Returns false, leaving what was read so far, when the
// five terminators and the two integers do not fit into `size`: nothing is read beyond it.
bool ParsePackageConfig(const unsigned char* bytes, unsigned size, PackageConfig& config);
