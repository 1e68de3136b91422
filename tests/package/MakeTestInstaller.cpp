// Builds one installer through PackageBuilder, for the independent check in
// check_installer.py. Before the build it gives inputs the attributes asked for and
// prints every input's attributes and times as Windows reports them.
//
//   make_test_installer [--hidden PATH] [--readonly PATH] OUTPUT LICENSE INFO INPUT...
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "builder/BuildMessages.h"
#include "framework/ResourceModule.h"
#include "package/PackageBuilder.h"

static unsigned long long UnixSeconds(const FILETIME& time) {
    unsigned long long ticks = ((unsigned long long)time.dwHighDateTime << 32) | time.dwLowDateTime;
    return ticks / 10000000 - 11644473600ULL;
}

// One line per input: path, attributes, creation, access and modification time.
static bool PrintInputs(int count, char** paths) {
    for (int i = 0; i < count; ++i) {
        WIN32_FIND_DATAA found;
        HANDLE find = ::FindFirstFileA(paths[i], &found);
        if (find == INVALID_HANDLE_VALUE) return false;
        ::FindClose(find);
        printf("%s\t%lu\t%llu\t%llu\t%llu\n", paths[i], found.dwFileAttributes,
                UnixSeconds(found.ftCreationTime), UnixSeconds(found.ftLastAccessTime),
                UnixSeconds(found.ftLastWriteTime));
    }
    return true;
}

int main(int argc, char** argv) {
    int arg = 1;
    for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
        DWORD attribute = strcmp(argv[arg], "--hidden") == 0 ? FILE_ATTRIBUTE_HIDDEN
                        : strcmp(argv[arg], "--readonly") == 0 ? FILE_ATTRIBUTE_READONLY : 0;
        DWORD current = ::GetFileAttributesA(argv[arg + 1]);
        if (!attribute || current == INVALID_FILE_ATTRIBUTES
            || !::SetFileAttributesA(argv[arg + 1], current | attribute)) {
            fprintf(stderr, "cannot apply %s to %s\n", argv[arg], argv[arg + 1]);
            return 2;
        }
    }
    if (argc - arg < 3) {
        fprintf(stderr, "usage: make_test_installer [--hidden PATH] [--readonly PATH] "
                        "OUTPUT LICENSE INFO INPUT...\n");
        return 2;
    }
    const char* output = argv[arg];
    char** inputs = argv + arg + 3;
    const int inputCount = argc - arg - 3;

    // The real runtime, as the builder carries it: Tarnwick.exe beside this program.
    char builder[MAX_PATH];
    ::GetModuleFileNameA(0, builder, MAX_PATH);
    strcpy(strrchr(builder, '\\') + 1, "Tarnwick.exe");
    HMODULE module = ::LoadLibraryExA(builder, 0, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        fprintf(stderr, "cannot load %s\n", builder);
        return 2;
    }
    SetResourceModule(module);

    if (!PrintInputs(inputCount, inputs)) {
        fprintf(stderr, "cannot find every input\n");
        return 2;
    }
    fflush(stdout);

    PackageBuilder packageBuilder;
    packageBuilder.ClearFiles();
    packageBuilder.SetProjectName("Demo");
    for (int i = 0; i < inputCount; ++i) packageBuilder.AddFile(inputs[i]);
    packageBuilder.SetWebCaption("Demo on the web");
    packageBuilder.SetWebUrl("http://www.example.com/demo");
    packageBuilder.LoadLicenseText(argv[arg + 1]);
    packageBuilder.LoadInfoText(argv[arg + 2]);
    packageBuilder.SetTargetOsMask(0x80);
    packageBuilder.SetOutputPath(output);
    BuildResult result = packageBuilder.Build();
    if (!result.Succeeded()) fprintf(stderr, "%s\n", BuildFailureMessage(result).c_str());
    return result.Succeeded() ? 0 : 1;
}
