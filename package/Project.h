#pragma once
#include "framework/String.h"
#include "framework/StringList.h"
#include "PackageFormat.h"

// One project, the same shape from the store through the builder dialog and the command
// line to the package builder: what the author chose, with the paths of the texts rather
// than the texts themselves.
struct Project {
    // Deflate: what a project meant before it could choose.
    Project() : targetOsMask(0), compression(PACKAGE_DEFLATE) {}

    String name;
    StringList files;
    String webCaption;
    String webUrl;
    String licensePath;
    String infoPath;
    int targetOsMask;
    String outputPath;
    PackageCompression compression;

private:
    Project(const Project&);
    Project& operator=(const Project&);
};
