#pragma once
#include <windows.h>

#include <string>

#include "RandomBytes.h"

// Small file helpers for tests that work on Wine's real file system. Each test program
// runs in a Wine prefix of its own, so fixed paths below the temporary folder are private.
namespace testfiles {

// A fresh, empty folder below the temporary folder, ending in a backslash.
std::string FreshFolder(const std::string& name);

bool Write(const std::string& path, const std::string& content);
std::string Read(const std::string& path);
bool Exists(const std::string& path);

}  // namespace testfiles
