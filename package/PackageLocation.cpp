/*
 * Converts a package location between its struct and a fixed 28-byte record; writer and reader
 * must keep the same field offsets.
 */
#include "PackageLocation.h"

#include <string.h>

#include "BinaryFields.h"

static const char kSignature[4] = {'T', 'P', 'K', 'G'};

void SerializePackageLocation(const PackageLocation& location,
                              unsigned char out[PACKAGE_LOCATION_SIZE]) {
    memcpy(out, kSignature, 4);
    PutLittle32(out + 4, PACKAGE_LOCATION_FORM);
    PutLittle64(out + 8, location.offset);
    PutLittle64(out + 16, location.length);
    PutLittle32(out + 24, location.checksum);
}

bool ParsePackageLocation(const unsigned char* bytes, unsigned size, PackageLocation& location) {
    // The size is tested before any byte is read, so a short record is never overrun. On failure
    // location keeps its old values.
    if (!bytes || size != PACKAGE_LOCATION_SIZE || memcmp(bytes, kSignature, 4) != 0
        || GetLittle32(bytes + 4) != PACKAGE_LOCATION_FORM)
        return false;
    location.offset = GetLittle64(bytes + 8);
    location.length = GetLittle64(bytes + 16);
    location.checksum = GetLittle32(bytes + 24);
    return true;
}
