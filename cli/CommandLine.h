#pragma once
#include "framework/String.h"
#include "framework/StringList.h"
#include "package/PackageFormat.h"

// A value that an option may or may not have given.
struct GivenText {
    GivenText() : given(false) {}
    void Set(const String& text) { given = true; value = text; }
    bool given;
    String value;
};

// What `tarnwick build` was told: the project from options, or from a store's section with
// the options given beside it overriding its values.
struct CommandOptions {
    CommandOptions() : help(false), version(false), quiet(false), filesGiven(false),
                       windowsGiven(false), windows(0), compressionGiven(false),
                       compression(PACKAGE_LZMA), jobs(0) {}

    bool help, version, quiet;
    String storePath, projectName;   // --store, --project
    GivenText name, license, info, webCaption, webUrl, output;
    bool filesGiven;
    StringList files;
    bool windowsGiven;
    int windows;
    bool compressionGiven;
    PackageCompression compression;   // --compression
    unsigned jobs;   // --jobs; 0: one per processor

private:
    CommandOptions(const CommandOptions&);
    CommandOptions& operator=(const CommandOptions&);
};

// Reads the arguments after the program name, each in UTF-8 (on Windows the wide command
// line converted); an argument that is not valid UTF-8 is bad usage. False with the reason in `error` when they
// are not a valid use of the command.
bool ParseCommandLine(int argc, const char* const* argv, CommandOptions& options, String& error);

// The mask of a --windows value: box labels separated by commas (case-insensitive), or
// the bits as a decimal or 0x-hexadecimal number. False for anything else.
bool ParseWindowsList(const String& text, int& mask);

// The text of --help.
const char* UsageText();
