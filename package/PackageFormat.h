#pragma once
// The package that the builder stores in every installer and the runtime reads back:
// a ZIP archive held in the resource IDR_EXE/130 of the installer, whose entry 0 is the
// configuration record and whose further entries are the shipped files. Builder and
// runtime both include this header, so writer and reader cannot drift apart.

#include "framework/String.h"

#define PACKAGE_RESOURCE_TYPE "IDR_EXE"
#define PACKAGE_RESOURCE_TYPE_WIDE L"IDR_EXE"   // the same, for the wide API
enum {
    PACKAGE_RESOURCE_ID = 130,
    PACKAGE_RESOURCE_LANGUAGE = 0,        // neutral: the package resource in an installer
    RUNTIME_RESOURCE_LANGUAGE = 0x0409,   // English (US): the runtime image in the builder
};
#define PACKAGE_CONFIG_ENTRY_NAME "file.dat"

// ZIP fields that every entry of a package carries.
enum {
    PACKAGE_VERSION_MADE_BY = 0x0B17,     // host system 11, ZIP format version 2.3
    PACKAGE_VERSION_NEEDED = 20,
    PACKAGE_COMPRESSION_LEVEL = 8,
    PACKAGE_FLAGS_DEFLATED = 0x0002,
};

// How a package compresses its shipped files (the record, "file.dat", is always deflated):
// deflate (ZIP method 8) as packages always were, or LZMA, as .xz streams (method 95,
// XzFormat.h), the smaller. Entries stored by their names stay stored either way.
enum PackageCompression {
    PACKAGE_DEFLATE,
    PACKAGE_LZMA,
};

// An empty folder's entry: its name ends in "/", and it holds no data.
bool IsFolderEntryName(const String& name);

// True when the entry is stored rather than deflated: a folder's, or one whose extension
// (from the last ".") is one of the archive formats that do not compress further.
bool IsStoredEntryName(const String& name);
