// The uninstaller's parts against Wine's real files, resources and registry: the image
// written from an installer, the Add/Remove Programs key, and the removal of what a
// record lists.
#include <gtest/gtest.h>

#include <string>

#include "TestPackage.h"
#include "runtime/install/InstallLog.h"
#include "runtime/system/ProcessFinder.h"
#include "runtime/install/UninstallRegistration.h"
#include "runtime/install/UninstallerImage.h"
#include "runtime/uninstall/Removal.h"
#include "tests/text/TestText.h"

namespace {

// Turns the runtime's String into a std::string, so that EXPECT_EQ compares contents and prints
// both sides when they differ.
std::string Text(const String& text) { return Utf8(text); }

// Writes two uninstallers from one installer and reads each back as a data file: a full record
// must return unchanged, and one without a destination must be reported as damaged. The installer
// itself must then still hold its package.
TEST(UninstallerImageTest, CarriesTheRecordInsteadOfThePackage) {
    // With no further entries the archive holds entry 0 alone, which is enough for a package whose
    // absence is checked later.
    ResourcePackage installer(WriteArchive(MakeConfig("Demo", 0), {}));
    ASSERT_TRUE(installer.IsLoaded());
    std::string folder = TestFolder("image");
    std::string path = folder + "\\Uninstall.exe";
    UninstallRecord record;
    record.Add(RECORD_PRODUCT, "Demo");
    record.Add(RECORD_DESTINATION, folder.c_str());
    record.Add(RECORD_FILE, (folder + "\\Demo.exe").c_str());
    ASSERT_TRUE(WriteUninstaller(installer.Path().c_str(), 0, path.c_str(), record));

    HMODULE image = LoadLibraryExA(path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(image != NULL);
    // The same type and id under which ResourcePackage stores the archive, so NULL here means that
    // the copy no longer carries it.
    EXPECT_EQ(NULL, FindResourceA(image, MAKEINTRESOURCEA(130), "IDR_EXE"));
    UninstallRecord read;
    EXPECT_EQ(RECORD_READ, ReadUninstallRecord(image, read));
    // Comparing the whole text covers the kind, value and order of all three lines at once.
    EXPECT_EQ(Text(record.GetText()), Text(read.GetText()));
    // The image must be released before the next WriteUninstaller, which writes to the same path;
    // Windows does not let a mapped file be replaced.
    FreeLibrary(image);
    // A record that names no folder to remove from is damaged.
    UninstallRecord noFolder;
    noFolder.Add(RECORD_PRODUCT, "Demo");
    ASSERT_TRUE(WriteUninstaller(installer.Path().c_str(), 0, path.c_str(), noFolder));
    image = LoadLibraryExA(path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    // `read` was filled by the first image, so only the returned status says anything about this
    // one.
    EXPECT_EQ(RECORD_DAMAGED, ReadUninstallRecord(image, read));
    FreeLibrary(image);
    // The installer itself keeps its package and is no uninstaller.
    UninstallRecord none;
    HMODULE original = LoadLibraryExA(installer.Path().c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_TRUE(FindResourceA(original, MAKEINTRESOURCEA(130), "IDR_EXE") != NULL);
    EXPECT_EQ(NO_RECORD, ReadUninstallRecord(original, none));
    FreeLibrary(original);
}

TEST(UninstallerImageTest, NothingIsLeftWhenItCannotBeWritten) {
    std::string folder = TestFolder("image failure");
    UninstallRecord record;
    // No installer image to copy.
    EXPECT_FALSE(WriteUninstaller((folder + "\\missing.exe").c_str(), 0,
                                  (folder + "\\Uninstall.exe").c_str(), record));
    EXPECT_FALSE(FileExists(folder + "\\Uninstall.exe"));
    // A file that is no executable: the resource update refuses it.
    WriteWholeFile(folder + "\\text.exe", "not an executable");
    // Unlike the missing source above, this one exists and can be copied, so the check after it
    // also catches a partly made Uninstall.exe left behind by a later failure.
    EXPECT_FALSE(WriteUninstaller((folder + "\\text.exe").c_str(), 0,
                                  (folder + "\\Uninstall.exe").c_str(), record));
    EXPECT_FALSE(FileExists(folder + "\\Uninstall.exe"));
}

// Reads one value of the product's uninstall key. Failures and types come back as markers in angle
// brackets, so a failed comparison shows whether the key, the value or the type was wrong. A DWORD
// gives "<dword>" and its number through `number`, which is left untouched in every other case.
std::string ReadValue(HKEY root, const std::string& product, const char* name, DWORD* number = 0) {
    HKEY key;
    std::string path = Text(UninstallKeyPath(product.c_str()));
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return "<no key>";
    char buffer[1024];
    DWORD size = sizeof buffer, type = 0;
    LONG status = RegQueryValueExA(key, name, 0, &type, (BYTE*)buffer, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return "<none>";
    if (type == REG_DWORD) {
        if (number) *number = *(DWORD*)buffer;
        return "<dword>";
    }
    return type == REG_SZ ? std::string(buffer) : "<other>";
}

// The key is found by product name but belongs to the installation whose location it stores. The
// test registers the same product twice with different locations, then unregisters with the old
// location, the new one, and once more with no key left.
TEST(UninstallKeyTest, ValuesAreWrittenAfreshAndRemovedOnlyByTheirInstallation) {
    UninstallEntry entry;
    entry.productName = "Key Demo";
    entry.uninstaller = "C:\\Some Folder\\Key Demo\\Uninstall.exe";
    entry.installLocation = "C:\\Some Folder\\Key Demo";
    entry.displayIcon = "C:\\Some Folder\\Key Demo\\Key Demo.exe";
    entry.displayVersion = "1.2.3.4";
    entry.estimatedSizeKb = 42;
    // Wine's processes are administrators: the machine's key takes it.
    ASSERT_EQ(HKEY_LOCAL_MACHINE, RegisterUninstaller(entry));
    EXPECT_EQ("Key Demo", ReadValue(HKEY_LOCAL_MACHINE, "Key Demo", "DisplayName"));
    // The path contains spaces, so the command needs the quotes; the /S of the quiet command below
    // stands outside them.
    EXPECT_EQ("\"C:\\Some Folder\\Key Demo\\Uninstall.exe\"",
              ReadValue(HKEY_LOCAL_MACHINE, "Key Demo", "UninstallString"));
    EXPECT_EQ("\"C:\\Some Folder\\Key Demo\\Uninstall.exe\" /S",
              ReadValue(HKEY_LOCAL_MACHINE, "Key Demo", "QuietUninstallString"));
    EXPECT_EQ("1.2.3.4", ReadValue(HKEY_LOCAL_MACHINE, "Key Demo", "DisplayVersion"));
    // Starting from 0 makes a missing value fail the checks below, since ReadValue then leaves the
    // number as it is.
    DWORD size = 0, noModify = 0, noRepair = 0;
    ReadValue(HKEY_LOCAL_MACHINE, "Key Demo", "EstimatedSize", &size);
    ReadValue(HKEY_LOCAL_MACHINE, "Key Demo", "NoModify", &noModify);
    ReadValue(HKEY_LOCAL_MACHINE, "Key Demo", "NoRepair", &noRepair);
    EXPECT_EQ(42u, size);
    EXPECT_EQ(1u, noModify);
    EXPECT_EQ(1u, noRepair);

    // Installed again elsewhere, without a version: the key is that installation's.
    entry.installLocation = "D:\\Elsewhere";
    entry.displayVersion = "";
    ASSERT_EQ(HKEY_LOCAL_MACHINE, RegisterUninstaller(entry));
    EXPECT_EQ("<none>", ReadValue(HKEY_LOCAL_MACHINE, "Key Demo", "DisplayVersion"));
    // The key now names D:\Elsewhere, so the old location must leave it in place. That still
    // counts as success: nothing of that installation remains to be removed.
    EXPECT_TRUE(UnregisterUninstaller(HKEY_LOCAL_MACHINE, "Key Demo", "C:\\Some Folder\\Key Demo"));
    EXPECT_EQ("D:\\Elsewhere", ReadValue(HKEY_LOCAL_MACHINE, "Key Demo", "InstallLocation"));
    // Given in lower case on purpose: the location must match without regard to case.
    EXPECT_TRUE(UnregisterUninstaller(HKEY_LOCAL_MACHINE, "Key Demo", "d:\\elsewhere"));
    EXPECT_EQ("<no key>", ReadValue(HKEY_LOCAL_MACHINE, "Key Demo", "DisplayName"));
    // No key at all: nothing of this installation is left.
    EXPECT_TRUE(UnregisterUninstaller(HKEY_LOCAL_MACHINE, "Key Demo", "D:\\Elsewhere"));
}

// Every line a test library logged.
std::string LogOf(const std::string& library) { return ReadWholeFile(library + ".log"); }

// Sets up recorded files in different states next to unrecorded ones, runs the removal once, and
// then checks the report, the disk, the server's own log and the removal log against each other.
TEST(RemovalTest, RemovesWhatTheRecordListsAndKeepsWhatTheUserAdded) {
    std::string folder = TestFolder("removal dest");
    std::string menu = TestFolder("removal menu");
    std::string server = folder + "\\server.dll";
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "test_com_server.dll").c_str(), server.c_str(), FALSE));
    WriteWholeFile(folder + "\\readme.txt", "read me");
    // Windows refuses to delete a read-only file, so the removal has to clear that attribute
    // first.
    SetFileAttributesA((folder + "\\readme.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    WriteWholeFile(folder + "\\held.txt", "held");
    WriteWholeFile(folder + "\\mine.txt", "the user's own");
    WriteWholeFile(menu + "\\Demo.lnk", "link");
    WriteWholeFile(menu + "\\user.lnk", "the user's own link");
    WriteWholeFile(folder + "\\desk.lnk", "link");

    UninstallRecord record;
    record.Add(RECORD_PRODUCT, "Removal Demo");
    record.Add(RECORD_DESTINATION, folder.c_str());
    record.Add(RECORD_FILE, server.c_str());
    // The library is listed twice: as a server to be unregistered and as a file to be deleted.
    // Unregistering must come first, as it needs the file.
    record.Add(RECORD_SERVER, server.c_str());
    record.Add(RECORD_FILE, (folder + "\\readme.txt").c_str());
    record.Add(RECORD_FILE, (folder + "\\held.txt").c_str());
    // Never created here. A recorded file that is already gone must not appear in the report.
    record.Add(RECORD_FILE, (folder + "\\deleted by the user.txt").c_str());
    record.Add(RECORD_SHORTCUT, (folder + "\\desk.lnk").c_str());
    record.Add(RECORD_SHORTCUT, (menu + "\\Demo.lnk").c_str());
    record.Add(RECORD_MENU_FOLDER, menu.c_str());

    // Share mode 0 refuses every other open, deletion included, until the handle is closed after
    // the removal.
    HANDLE held = CreateFileA((folder + "\\held.txt").c_str(), GENERIC_READ, 0, 0, OPEN_EXISTING, 0, 0);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    InstallReport report;
    InstallLog log;
    // The log lies beside the folder, not in it, so it does not count among the folder's contents.
    ASSERT_TRUE(log.Open((folder + ".log").c_str()));
    RemoveInstallation(record, report, log);
    CloseHandle(held);

    // An exact match: the held file is the only complaint, so the missing file and the menu folder
    // that had to stay are not reported.
    EXPECT_EQ(folder + "\\held.txt: in use, not removed\r\n", Text(report.GetText()));
    EXPECT_FALSE(FileExists(server));
    EXPECT_FALSE(FileExists(folder + "\\readme.txt"));
    EXPECT_FALSE(FileExists(folder + "\\desk.lnk"));
    EXPECT_FALSE(FileExists(menu + "\\Demo.lnk"));
    EXPECT_TRUE(FileExists(folder + "\\mine.txt"));
    // The Start-menu folder keeps the user's link, and so stays.
    EXPECT_TRUE(FileExists(menu + "\\user.lnk"));
    // The registration program ran, and was waited for, before the file went.
    EXPECT_NE(std::string::npos, LogOf(server).find("unregister ")) << LogOf(server);
    // mine.txt and held.txt are still there, so the folder holds more than an uninstaller.
    EXPECT_FALSE(HoldsOnly(folder.c_str(), "Uninstall.exe"));

    // `log` is still open at this point, so its lines must already have reached the file, and the
    // file must be readable by others.
    std::string lines = ReadWholeFile(folder + ".log");
    EXPECT_NE(std::string::npos, lines.find("Unregistered server: " + server + "\r\n")) << lines;
    EXPECT_NE(std::string::npos, lines.find("Removed: " + folder + "\\readme.txt\r\n")) << lines;
    EXPECT_NE(std::string::npos, lines.find("Failed: " + folder + "\\held.txt: in use, not removed\r\n"))
        << lines;
}

// The counterpart of the test above: nothing is held or added by a user, so the menu folder
// empties and can go. The record names no destination, as each entry carries its full path.
TEST(RemovalTest, EmptyStartMenuFolderGoesAndOnlyTheUninstallerIsLeft) {
    std::string folder = TestFolder("removal only");
    std::string menu = TestFolder("removal empty menu");
    WriteWholeFile(folder + "\\a.txt", "a");
    // Not listed in the record, so the removal leaves it where it is.
    WriteWholeFile(folder + "\\Uninstall.exe", "the running uninstaller");
    WriteWholeFile(menu + "\\a.lnk", "link");
    UninstallRecord record;
    record.Add(RECORD_FILE, (folder + "\\a.txt").c_str());
    record.Add(RECORD_SHORTCUT, (menu + "\\a.lnk").c_str());
    record.Add(RECORD_MENU_FOLDER, menu.c_str());
    InstallReport report;
    // Never opened: the removal must work without a log file.
    InstallLog closedLog;
    RemoveInstallation(record, report, closedLog);
    EXPECT_TRUE(report.IsEmpty()) << report.GetText().c_str();
    EXPECT_FALSE(FileExists(menu));
    // The different case shows that the name is compared without regard to case.
    EXPECT_TRUE(HoldsOnly(folder.c_str(), "uninstall.EXE"));
}

// First asks with entries that match no process, then adds this test's own program to the same
// record; one match among several entries is enough.
TEST(RemovalTest, RecordedProgramRunningIsFoundByItsFileName) {
    UninstallRecord record;
    record.Add(RECORD_FILE, "C:\\nowhere\\readme.txt");
    record.Add(RECORD_FILE, "C:\\nowhere\\NotRunning.exe");
    EXPECT_FALSE(IsRecordedProgramRunning(record, g_processFinder));
    // This test program, recorded as if it had been installed elsewhere.
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, MAX_PATH);
    // Keeps what follows the last backslash: in C:\tests\engine.exe that is at index 8, so the
    // name starts at 9 and is engine.exe.
    std::string name = std::string(self).substr(std::string(self).find_last_of('\\') + 1);
    // The folder differs from the one the program really runs from, so only the file name can make
    // the match.
    record.Add(RECORD_FILE, ("C:\\Program Files\\Other\\" + name).c_str());
    EXPECT_TRUE(IsRecordedProgramRunning(record, g_processFinder));
}

}  // namespace
