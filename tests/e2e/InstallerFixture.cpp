// The steps every installer test takes: writing an installer as the builder does, and
// running it as a user or a script does.
#include "InstallerFixture.h"

#include <shlobj.h>

#include "builder/BuildMessages.h"
#include "package/PackageBuilder.h"

namespace e2e {

// Inside the test's own prefix, so that parallel test runs never share it.
std::string Work() {
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    // GetTempPath's result ends in a backslash, and so does this one, so callers append names
    // directly. The folder itself is not created here.
    return std::string(temp) + "e2e\\";
}

bool WriteText(const std::string& path, const std::string& text) {
    return ui::WriteFileBytes(path, text);
}

std::string ReadText(const std::string& path) {
    std::string bytes;
    // A marker instead of "" keeps a file that cannot be read apart from an empty one, and shows
    // up in the message of a failed comparison.
    return ui::ReadFileBytes(path, bytes) ? bytes : "<missing>";
}

bool Exists(const std::string& path) {
    // True for folders as well as files.
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ComServerLog() {
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    std::string bytes;
    ui::ReadFileBytes(std::string(temp) + "ComServer.log", bytes);
    return bytes;
}

std::string ComServerLine(const std::string& start) {
    std::string log = ComServerLog();
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find("\r\n", at);
        // A last line without its line break is not returned, so a caller that polls while the
        // server is still writing gets a whole line or nothing.
        if (end == std::string::npos) break;
        // The length check keeps the comparison inside this line. It begins at the line's first
        // character, so "register" does not match an "unregister" line.
        if (end - at >= start.size() &&
            ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, log.c_str() + at,
                             (int)start.size(), start.c_str(), (int)start.size()) == CSTR_EQUAL)
            return log.substr(at, end - at);
        // Steps over the line break: in "register a b\r\n" the end is at 12 and the next line
        // starts at 14.
        at = end + 2;
    }
    return "";
}

std::string SpecialFolder(int csidl) {
    char path[MAX_PATH] = "";
    ::SHGetSpecialFolderPathA(0, path, csidl, FALSE);
    return path;
}

// Windows version the prefix reports to one program, by its file name.
void SetWindowsVersionFor(const std::string& exeName, const char* version) {
    // Wine looks this key up by the bare file name, so `exeName` carries no folder, and the value
    // has to be set before the program starts.
    std::string key = "Software\\Wine\\AppDefaults\\" + exeName;
    HKEY handle;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, 0, 0, KEY_SET_VALUE, 0, &handle,
                          0) != ERROR_SUCCESS)
        return;
    // A null version removes the value, so a name used earlier falls back to the prefix's default.
    // The length includes the terminating zero, as REG_SZ data should.
    if (version)
        ::RegSetValueExA(handle, "Version", 0, REG_SZ, (const BYTE*)version, lstrlenA(version) + 1);
    else
        ::RegDeleteValueA(handle, "Version");
    ::RegCloseKey(handle);
}


const ShippedFiles& Shipped() {
    static ShippedFiles files;
    // The files are made once per test process; a folder name that is already set marks them as
    // done.
    if (!files.folder.empty()) return files;
    files.folder = ui::MakeFreshFolder(Work() + "input");
    files.server = ui::CopyProgram(ui::OwnFolder() + "ComServer.dll", files.folder, "tool.dll");
    files.readme = files.folder + "readme.txt";
    WriteText(files.readme, "read me\r\n");
    // The third value is the day of the week, which the conversion to a file time ignores.
    SYSTEMTIME time = {2001, 2, 6, 3, 4, 5, 6, 0};
    ::SystemTimeToFileTime(&time, &files.readmeTime);
    // The order matters: writing the text would move the modification time, so the times are set
    // after it, and read-only comes last because it would refuse the write.
    HANDLE handle = ::CreateFileA(files.readme.c_str(), FILE_WRITE_ATTRIBUTES, 0, 0,
                                  OPEN_EXISTING, 0, 0);
    ::SetFileTime(handle, &files.readmeTime, &files.readmeTime, &files.readmeTime);
    ::CloseHandle(handle);
    ::SetFileAttributesA(files.readme.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    return files;
}


std::string WriteInstaller(const Product& project, const std::vector<std::string>& files,
                           const std::string& folder, const std::string& exeName,
                           const char* windowsVersion) {
    // The package builder loads both texts from files, so they are written out first. `folder`
    // must end in a backslash.
    WriteText(folder + "license.src", project.license);
    WriteText(folder + "info.src", project.info);
    PackageBuilder builder;
    builder.SetProjectName(project.name.c_str());
    for (const std::string& file : files) builder.AddFile(file.c_str());
    builder.SetWebCaption(project.caption.c_str());
    builder.SetWebUrl(project.url.c_str());
    builder.LoadLicenseText((folder + "license.src").c_str());
    builder.LoadInfoText((folder + "info.src").c_str());
    builder.SetTargetOsMask(project.mask);
    // Nothing here creates "out"; that is left to the build.
    std::string output = folder + "out\\" + exeName;
    builder.SetOutputPath(output.c_str());
    BuildResult built = builder.Build();
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The path
    // is returned even when the build failed.
    EXPECT_TRUE(built.Succeeded()) << BuildFailureMessage(built).c_str();
    SetWindowsVersionFor(exeName, windowsVersion);
    return output;
}

// Writes the installer as the builder's Create does and returns its path.
std::string BuildInstaller(const Product& project, const std::string& exeName,
                           const char* windowsVersion) {
    const ShippedFiles& files = Shipped();
    // Drops a four-character extension: "DemoSetup.exe" is built in the folder "DemoSetup". Using
    // a name again starts that folder afresh.
    std::string base = exeName.substr(0, exeName.size() - 4);
    std::string folder = ui::MakeFreshFolder(Work() + base);
    // The program is copied even for a product without files; then it just stays beside the
    // installer and is not packed.
    std::string program = ui::CopyProgram(ui::OwnFolder() + "ShippedProgram.exe", folder,
                                          project.name + ".exe");
    std::vector<std::string> shipped;
    if (project.withFiles) shipped = {program, files.server, files.readme};
    return WriteInstaller(project, shipped, folder, exeName, windowsVersion);
}


WatchedRun RunWatched(const std::string& exe, const std::string& arguments) {
    WatchedRun run;
    ui::Process process;
    // A program that did not start is reported through the defaults: not ended, code 0xFFFF.
    if (!process.Start(exe, "", arguments)) return run;
    DWORD start = ::GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    while (process.IsRunning() && ::GetTickCount() - start < ui::kTimeout) {
        // Windows are sampled about every 10 ms, so one that opens and closes between two looks
        // goes unnoticed.
        if (!ui::TopWindows(process.Id()).empty()) run.sawWindow = true;
        ::Sleep(10);
    }
    // Fetches the exit code of a program that has ended; one that outlasted the loop gets a last
    // second before `ended` stays false.
    run.ended = process.WaitForExit(1000, &run.code);
    return run;
}

void ExpectSilentRun(const std::string& exe, const std::string& arguments, DWORD code) {
    SCOPED_TRACE(exe + " " + arguments);
    WatchedRun run = RunWatched(exe, arguments);
    // Without an end the code is only the default, so the checks below would mean nothing.
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(code, run.code);
    EXPECT_FALSE(run.sawWindow);
}

void ExpectReadmeAsShipped(const std::string& target) {
    EXPECT_EQ("read me\r\n", ReadText(target + "readme.txt"));
    // The system bit is in the mask though not in the expected value, so it must be clear; other
    // attributes, such as archive, are ignored.
    EXPECT_EQ((DWORD)(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              ::GetFileAttributesA((target + "readme.txt").c_str()) &
                  (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(::GetFileAttributesExA((target + "readme.txt").c_str(), GetFileExInfoStandard,
                                       &data));
    // Zero means equal to the full 100 ns resolution. The access time is left out, since reading
    // the file may change it.
    EXPECT_EQ(0, ::CompareFileTime(&Shipped().readmeTime, &data.ftLastWriteTime));
    EXPECT_EQ(0, ::CompareFileTime(&Shipped().readmeTime, &data.ftCreationTime));
}

}  // namespace e2e
