#pragma once
#include <stdint.h>

// A package too large for a resource lies after the installer's image, where the loader
// never maps it, and this record says where: the resource IDR_EXE/131 of the installer
// (language 0), in place of the package resource IDR_EXE/130. It holds, little-endian:
//
//   0  "TPKG"            signature
//   4  uint32  1         the record's form
//   8  uint64  offset    of the package's first byte in the installer file
//  16  uint64  length    of the package in bytes
//  24  uint32  adler32   zlib's Adler-32 of the package's bytes
//
// A signature that the signing tool appends (the certificate table) follows the package;
// the PE checksum covers the whole file, the package included.
enum {
    PACKAGE_LOCATION_RESOURCE_ID = 131,
    PACKAGE_LOCATION_SIZE = 28,
    PACKAGE_LOCATION_FORM = 1,
    // The largest package that stays a resource; a larger one is appended.
    PACKAGE_LARGEST_RESOURCE = 9999999,
};

struct PackageLocation {
    uint64_t offset;
    uint64_t length;
    uint32_t checksum;
};

void SerializePackageLocation(const PackageLocation& location,
                              unsigned char out[PACKAGE_LOCATION_SIZE]);
// False for a record of another size, signature or form.
bool ParsePackageLocation(const unsigned char* bytes, unsigned size, PackageLocation& location);
