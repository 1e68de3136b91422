#pragma once
#include "framework/String.h"
#include "package/PackageBuilder.h"

// The builder's words for a failed build, shown by the dialog and printed by the command.
String BuildFailureMessage(const BuildResult& result);
