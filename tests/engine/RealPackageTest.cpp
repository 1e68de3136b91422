/*
 * Takes one product through the whole chain: real input files go into PackageBuilder, the
 * installer it writes is loaded as a resource module, and RunInstallation unpacks it into a test
 * folder. The installed files are then compared with the inputs in content, attributes and times,
 * and the desktop shortcut is looked up. The current resource module is shared state that decides
 * where data is read from, so it points to the builder program during the build and to the new
 * installer during the installation. Each module is set before the objects that use it are created
 * and cleared before its library is freed.
 */
#include <gtest/gtest.h>
#include <objbase.h>

#include "TestPackage.h"
#include "framework/MessageBox.h"
#include "package/PackageBuilder.h"
#include "runtime/install/Shortcut.h"
#include "tests/text/TestText.h"

namespace {

// Takes the place of the message display for this test and answers OK, so no message has to wait
// for a user.
int IgnoreMessage(const WideChar*, const WideChar*, UINT) { return IDOK; }

// Converts to units of 100 nanoseconds since 1601 and splits the result. The low half comes first
// because that is the order of the fields in FILETIME.
FILETIME FromUnix(unsigned seconds) {
    unsigned long long ticks = (seconds + 11644473600ULL) * 10000000ULL;
    FILETIME time = {(DWORD)ticks, (DWORD)(ticks >> 32)};
    return time;
}

// Joins the halves again, so that two times compare as one number.
unsigned long long Ticks(const FILETIME& time) {
    return ((unsigned long long)time.dwHighDateTime << 32) | time.dwLowDateTime;
}

// The times are Unix seconds. In each row the access time is later than the write time, so
// swapping the two would be noticed.
struct InputFile {
    const char* name;
    std::string content;
    DWORD attributes;       // set on the input before the build
    unsigned writeTime, accessTime;
};

// Returns false when the file cannot be opened, and the two times are then left unset. The content
// is not read, so the access time is not disturbed.
bool GetTimes(const std::string& path, FILETIME& access, FILETIME& write) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    FILETIME creation;
    bool ok = GetFileTime(file, &creation, &access, &write) != 0;
    CloseHandle(file);
    return ok;
}

// An installer written by the package builder from real input files, then installed by
// the engine from that installer's own resource.
TEST(RealPackageTest, AnInstallerWrittenByTheBuilderInstallsItsFiles) {
    SetMessageSink(IgnoreMessage);
    const InputFile inputs[] = {
        {"Demo.exe", "MZ" + std::string(20000, 'p') + "program end", FILE_ATTRIBUTE_ARCHIVE,
         1262347200, 1262350800},
        {"readme.txt", "Read me\r\n", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE,
         1300000000, 1300003600},
        {"secret.dat", std::string(70000, '\x01') + "tail", FILE_ATTRIBUTE_HIDDEN,
         1400000000, 1400007200},
        {"bundle.zip", "PK not really, stored as it is", FILE_ATTRIBUTE_ARCHIVE,
         1500000000, 1500000060},
    };
    const int count = sizeof inputs / sizeof inputs[0];
    std::string work = TestFolder("real package work");
    std::string sources = work + "\\sources";
    CreateDirectoryA(sources.c_str(), NULL);
    WriteWholeFile(sources + "\\license.rtf", "The license\r\n");
    WriteWholeFile(sources + "\\info.rtf", "Some information");

    // The builder carries the runtime as its own resource; take it from Tarnwick.exe.
    HMODULE builderImage = LoadLibraryExA((ProgramFolder() + "Tarnwick.exe").c_str(), NULL,
                                          LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(builderImage != NULL);
    SetResourceModule(builderImage);
    std::string installerPath = work + "\\out\\DemoSetup.exe";
    {
        PackageBuilder builder;
        builder.ClearFiles();
        builder.SetProjectName("Demo");
        for (int i = 0; i < count; ++i) {
            std::string path = sources + "\\" + inputs[i].name;
            ASSERT_TRUE(WriteWholeFile(path, inputs[i].content));
            // The order of these steps matters. Writing the content changes the write time, so the
            // times are set after it. A read-only file cannot be opened for writing, so the
            // attributes are set after the times. The file is added last, in its final state.
            HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
            FILETIME access = FromUnix(inputs[i].accessTime), write = FromUnix(inputs[i].writeTime);
            SetFileTime(file, NULL, &access, &write);
            CloseHandle(file);
            SetFileAttributesA(path.c_str(), inputs[i].attributes);
            builder.AddFile(path.c_str());
        }
        builder.SetWebUrl("http://www.example.com/demo");
        builder.LoadLicenseText((sources + "\\license.rtf").c_str());
        builder.LoadInfoText((sources + "\\info.rtf").c_str());
        builder.SetTargetOsMask(0x80);
        builder.SetOutputPath(installerPath.c_str());
        ASSERT_TRUE(builder.Build().Succeeded());
    }
    // The builder has already gone out of scope here. Clearing the module first means no freed
    // handle stays set as the source.
    SetResourceModule(NULL);
    FreeLibrary(builderImage);

    HMODULE installer = LoadLibraryExA(installerPath.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(installer != NULL);
    SetResourceModule(installer);
    std::string destination = TestFolder("Real Demo");
    InstallReport report;
    {
        Package package;
        ASSERT_TRUE(package.Open());
        EXPECT_TEXT_EQ(package.GetProductName().c_str(), "Demo");
        // No caption was given to the builder, only the address, so the address is expected in its
        // place.
        EXPECT_TEXT_EQ(package.GetWebCaption().c_str(), "http://www.example.com/demo");
        EXPECT_EQ(package.GetTargetOsMask(), 0x80);
        Choices choices;
        choices.destination = (destination + "\\").c_str();
        choices.desktopShortcut = true;
        RunInstallation(package, choices, report);
    }
    // The package is closed by the end of its scope, before the image it was read from is
    // released.
    SetResourceModule(NULL);
    FreeLibrary(installer);

    EXPECT_TRUE(report.IsEmpty()) << report.GetText().c_str();
    EXPECT_EQ(ReadWholeFile(destination + "\\license.txt"), "The license\r\n");
    EXPECT_EQ(ReadWholeFile(destination + "\\info.txt"), "Some information");
    const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
                     | FILE_ATTRIBUTE_ARCHIVE;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(inputs[i].name);
        std::string path = destination + "\\" + inputs[i].name;
        std::string source = sources + "\\" + inputs[i].name;
        // Installed as the input is: what Windows reports for both must agree.
        EXPECT_EQ(GetFileAttributesA(path.c_str()) & kept, GetFileAttributesA(source.c_str()) & kept);
        // Checks against the table as well, so an attribute that was never set on the input cannot
        // pass just because both files lack it.
        EXPECT_EQ(GetFileAttributesA(path.c_str()) & kept,
                  (inputs[i].attributes | FILE_ATTRIBUTE_ARCHIVE) & kept);
        // Times first: reading the content counts as an access.
        FILETIME access, write;
        ASSERT_TRUE(GetTimes(path, access, write));
        EXPECT_EQ(Ticks(write), Ticks(FromUnix(inputs[i].writeTime)));
        EXPECT_EQ(Ticks(access), Ticks(FromUnix(inputs[i].accessTime)));
        EXPECT_EQ(ReadWholeFile(path), inputs[i].content);
    }
    CoInitialize(NULL);
    // Wine's default Windows 7, where every process is elevated: the all-users desktop.
    const int kCommonDesktop = 0x19;
    // The shortcut takes the product name, Demo, and must be on the shared desktop only; the next
    // check makes sure that the user's own desktop has no second one.
    EXPECT_TRUE(FileExists(Utf8(GetSpecialFolderPath(kCommonDesktop)) +
                           "\\Demo.lnk"));
    EXPECT_FALSE(FileExists(Utf8(GetSpecialFolderPath(0)) + "\\Demo.lnk"));
    // Called after the last folder lookup, to balance CoInitialize above.
    CoUninitialize();
    SetMessageSink(NULL);
    RemoveTree(destination);
    RemoveTree(work);
}

}  // namespace
