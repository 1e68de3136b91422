#pragma once
#include "framework/String.h"
#include "framework/StringList.h"

// One project, the same shape from the store through the builder dialog and the command
// line to the package builder: what the author chose, with the paths of the texts rather
// than the texts themselves.
struct Project {
    Project() : targetOsMask(0) {}

    String name;
    StringList files;
    String webCaption;
    String webUrl;
    String licensePath;
    String infoPath;
    int targetOsMask;
    String outputPath;

private:
    Project(const Project&);
    Project& operator=(const Project&);
};
