#pragma once
#include "framework/String.h"
#include "package/PackageBuilder.h"

// The builder's words for a failed build, shown by the dialog and printed by the command.
String BuildFailureMessage(const BuildResult& result);

// One line of a build's progress, as both show it: "12/345 files, 45.7/120.0 MB, 37 %".
String BuildProgressText(unsigned files, unsigned totalFiles, uint64_t bytes, uint64_t totalBytes);
