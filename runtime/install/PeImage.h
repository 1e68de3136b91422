#pragma once
#include "framework/String.h"

// What the installer needs to know of a shipped executable image, read from its bytes
// without loading it: loading a library to look at it would run its code inside the
// installer, and a 64-bit image cannot be loaded into this 32-bit process at all.
struct PeImageFacts {
    bool is64Bit;               // a PE32+ image (x64, ARM64)
    bool exportsRegisterServer; // it exports DllRegisterServer by name
};

// Reads the headers and the export table of an image held in memory. False when the
// bytes are not a PE image; every read stays inside the bytes given. A block that holds
// only the first part of a file still answers is64Bit.
bool InspectPeImage(const unsigned char* bytes, unsigned size, PeImageFacts& facts);

// The same for an image file, mapped read-only for the look.
bool InspectPeFile(const String& path, PeImageFacts& facts);
