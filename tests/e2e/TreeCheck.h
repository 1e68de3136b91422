#pragma once
// A tree three levels deep, shipped as a folder and installed: what both builders' tests
// make, and what they expect on disk after installing and removing it.
#include <windows.h>

#include <string>
#include <vector>

namespace tree {

// The tree's files below App, "\" between the parts; names that differ only in case lie
// in different folders (data\Config.ini, docs\config.ini).
const std::vector<std::string>& Files();
// Its empty folder, below App.
const char* const kEmptyFolder = "data\\deep\\empty";

// Writes the main program Tree.exe and the folder App with everything below it into
// `root` (ending in "\"), each file with its own bytes and time; one read-only, one
// hidden.
void Make(const std::string& root, const std::string& program);

// Every file of `source` (the App folder, ending in "\") installed below `target` with
// its bytes, attributes and write time; with `sameCreation`, the same creation time too,
// else the write time as creation time (a build with a fixed epoch records it so). The
// empty folder is there.
void ExpectInstalled(const std::string& source, const std::string& target, bool sameCreation);

// The tree is gone from `target` but for `kept` (a file below App\data) and the folders
// above it.
void ExpectRemovedBut(const std::string& target, const std::string& kept);

// Runs the program with the arguments and waits for its end; its exit code, or -1.
int Run(const std::string& program, const std::string& arguments);

}  // namespace tree
