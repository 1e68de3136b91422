// Mutants of a real installer under Wine: the package of an installer written by the
// package builder, its bytes flipped, inserted, deleted or cut across local headers, data,
// central directory, end record and entry 0, each stored into a copy of the runtime and
// driven through its wizard to Finish where it gets there. For every mutant: no crash, no
// hang, nothing written outside the destination, and a success message only when every
// installed file equals its original byte for byte. The mutants are shared out among
// shards (TARNWICK_MUTATION_SHARD "k/n"), each run in a Wine prefix of its own; the
// package's files are deflated, or LZMA entries with TARNWICK_MUTATION_COMPRESSION=lzma.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "framework/MessageBox.h"
#include "framework/ResourceModule.h"
#include "package/PackageBuilder.h"
#include "package/PackageFormat.h"
#include "UiDriver.h"

namespace {

const int kRandomMutants = 240;
const int kNext = 12324, kFinish = 12325;
const char kProduct[] = "Mutant";
const char kLicense[] = "License terms of the mutant\r\n";
const char kInfo[] = "Information about the mutant\r\n";
const char kDamaged[] = "This installer is damaged: its package cannot be read. Please obtain a "
                        "new copy of the installer.";

struct Original {
    std::string name;
    std::string content;
};

std::string Work() {
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "mutation\\";
}

std::string Lower(std::string text) {
    for (size_t i = 0; i < text.size(); ++i) text[i] = (char)::tolower((unsigned char)text[i]);
    return text;
}

int IgnoreMessage(const WideChar*, const WideChar*, UINT) { return IDOK; }

// The files the installer ships, and the texts it writes beside them.
std::vector<Original> Originals() {
    std::vector<Original> files;
    std::string program;
    ui::ReadFileBytes(ui::OwnFolder() + "ShippedProgram.exe", program);
    files.push_back({std::string(kProduct) + ".exe", program});
    files.push_back({"readme.txt", "Read me first.\r\n"});
    std::string data;
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245 + 12345;
        data += "abcdefgh\r\n"[(seed >> 16) % 10];
    }
    files.push_back({"data.bin", data});
    files.push_back({"stored.zip", "not really an archive, stored as it is"});
    return files;
}

// Writes the installer with the real package builder and returns its package's bytes.
std::string BuildPackage(const std::vector<Original>& files) {
    std::string folder = ui::MakeFreshFolder(Work() + "input");
    HMODULE builder = ::LoadLibraryExA((ui::OwnFolder() + "Tarnwick.exe").c_str(), 0,
                                       LOAD_LIBRARY_AS_DATAFILE);
    if (!builder) return std::string();
    SetResourceModule(builder);
    SetMessageSink(IgnoreMessage);
    PackageBuilder build;
    build.SetProjectName(kProduct);
    for (size_t i = 0; i < files.size(); ++i) {
        ui::WriteFileBytes(folder + files[i].name, files[i].content);
        build.AddFile((folder + files[i].name).c_str());
    }
    ui::WriteFileBytes(folder + "license.src", kLicense);
    ui::WriteFileBytes(folder + "info.src", kInfo);
    build.LoadLicenseText((folder + "license.src").c_str());
    build.LoadInfoText((folder + "info.src").c_str());
    build.SetWebUrl("http://example.test/");
    build.SetTargetOsMask(0x3F7);
    const char* compression = getenv("TARNWICK_MUTATION_COMPRESSION");
    build.SetCompression(compression && std::string(compression) == "lzma" ? PACKAGE_LZMA
                                                                           : PACKAGE_DEFLATE);
    std::string output = folder + "good.exe";
    build.SetOutputPath(output.c_str());
    bool built = build.Build().Succeeded();
    SetMessageSink(0);
    SetResourceModule(0);
    ::FreeLibrary(builder);
    if (!built) return std::string();

    std::string package;
    HMODULE installer = ::LoadLibraryExA(output.c_str(), 0, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC resource = ::FindResourceA(installer, MAKEINTRESOURCEA(PACKAGE_RESOURCE_ID),
                                     PACKAGE_RESOURCE_TYPE);
    if (resource)
        package.assign((const char*)::LockResource(::LoadResource(installer, resource)),
                       ::SizeofResource(installer, resource));
    ::FreeLibrary(installer);
    return package;
}

// Where the parts of the package lie, found by walking its headers.
struct Region {
    const char* what;
    size_t start, size;
};

unsigned Get16(const std::string& b, size_t at) {
    return (unsigned char)b[at] | ((unsigned char)b[at + 1] << 8);
}
unsigned Get32(const std::string& b, size_t at) { return Get16(b, at) | (Get16(b, at + 2) << 16); }

struct Layout {
    std::vector<Region> regions;
    std::vector<size_t> centralNames;   // where each entry's name starts in the directory
    std::vector<unsigned> nameLengths;
};

Layout Parse(const std::string& b) {
    Layout layout;
    size_t end = b.size() - 22;
    unsigned count = Get16(b, end + 10);
    size_t central = Get32(b, end + 16);
    for (unsigned i = 0; i < count; ++i) {
        size_t local = Get32(b, central + 42);
        unsigned name = Get16(b, central + 28);
        size_t header = 30 + Get16(b, local + 26) + Get16(b, local + 28);
        size_t next = central + 46 + name + Get16(b, central + 30) + Get16(b, central + 32);
        layout.regions.push_back({i ? "local header" : "entry 0 local header", local, header});
        layout.regions.push_back({i ? "data" : "entry 0 data", local + header, Get32(b, central + 20)});
        layout.regions.push_back({"central directory", central, next - central});
        layout.centralNames.push_back(central + 46);
        layout.nameLengths.push_back(name);
        central = next;
    }
    layout.regions.push_back({"end record", end, 22});
    return layout;
}

struct Mutant {
    std::string label;
    std::string bytes;
};

// Mutant n, the same in every run: the first ones change one character of a shipped
// file's name in the central directory alone, the rest are drawn from n.
Mutant MakeMutant(int n, const std::string& good, const Layout& layout) {
    const size_t shipped = layout.centralNames.size() - 1;
    Mutant m;
    m.bytes = good;
    char label[160];
    if ((size_t)n < 2 * shipped) {
        size_t entry = 1 + n / 2;
        size_t at = layout.centralNames[entry] + 1;
        m.bytes[at] = n % 2 ? 'x' : '.';
        if (m.bytes[at] == good[at]) m.bytes[at] = 'q';
        sprintf(label, "#%d central name byte of entry %u", n, (unsigned)entry);
        m.label = label;
        return m;
    }
    unsigned seed = 0x9E3779B9u * (unsigned)(n + 1);
    auto next = [&seed]() { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
    // Entry 0's parts come up as often as the others' together.
    const Region* region;
    unsigned pick = next() % (layout.regions.size() + 3);
    region = pick < layout.regions.size() ? &layout.regions[pick] : &layout.regions[pick % 3];
    size_t at = region->start + (region->size ? next() % region->size : 0);
    unsigned op = next() % 4;
    unsigned char value = (unsigned char)(1 + next() % 255);
    const char* const ops[] = {"flip", "insert", "delete", "truncate"};
    switch (op) {
    case 0: m.bytes[at] = (char)(m.bytes[at] ^ value); break;
    case 1: m.bytes.insert(at, 1 + next() % 4, (char)value); break;
    case 2: m.bytes.erase(at, 1 + next() % 4); break;
    case 3: m.bytes.resize(at); break;
    }
    sprintf(label, "#%d %s at %u in %s", n, ops[op], (unsigned)at, region->what);
    m.label = label;
    return m;
}

// A copy of the runtime carrying the mutant package.
bool WriteInstaller(const std::string& runtime, const std::string& path, const std::string& package) {
    if (!::CopyFileA(runtime.c_str(), path.c_str(), FALSE)) return false;
    HANDLE update = ::BeginUpdateResourceA(path.c_str(), FALSE);
    if (!update) return false;
    ::UpdateResourceA(update, PACKAGE_RESOURCE_TYPE, MAKEINTRESOURCEA(PACKAGE_RESOURCE_ID),
                      PACKAGE_RESOURCE_LANGUAGE, package.empty() ? 0 : (void*)package.data(),
                      (DWORD)package.size());
    return ::EndUpdateResourceA(update, FALSE) != 0;
}

void ListTree(const std::string& folder, const std::string& prefix, std::vector<std::string>& found) {
    WIN32_FIND_DATAA data;
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            found.push_back(prefix + name + "\\");
            ListTree(folder + "\\" + name, prefix + name + "\\", found);
        } else {
            found.push_back(prefix + name);
        }
    } while (::FindNextFileA(search, &data));
    ::FindClose(search);
}

// The visible page of the wizard.
HWND Page(HWND wizard) {
    for (HWND child = ::GetWindow(wizard, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (ui::ClassName(child) == "#32770" && ui::IsVisible(child)) return child;
    return 0;
}

// What one run of a mutant showed: the last message box's text, or why there was none.
struct MutantRun {
    std::string message;
    bool finished;   // the program ended by itself
    DWORD exitCode;
};

// Starts the installer and works it as a user would until it ends: every page on to the
// next, the license accepted, the destination typed in, no shortcut, then Finish.
MutantRun Drive(const std::string& path, const std::string& destination) {
    MutantRun run = {"", false, 0};
    ui::Process process;
    if (!process.Start(path)) { run.message = "<not started>"; return run; }
    const std::string welcome = std::string("Welcome to the ") + kProduct + " Setup Wizard.";
    HWND wizard = 0;
    for (int step = 0; step < 40 && process.IsRunning(); ++step) {
        if (HWND box = ui::FindMessageBox(process.Id())) {
            ui::MessageBoxView view = {};
            if (ui::WaitForMessageBox(process.Id(), view, 5000)) run.message = view.text;
            ui::AnswerMessageBox(box, IDOK);
            continue;
        }
        if (!wizard) wizard = ui::FindTopWindow(process.Id(), (std::string(kProduct) + " Setup").c_str());
        HWND page = wizard ? Page(wizard) : 0;
        if (!page) { ::Sleep(100); continue; }
        std::string title = ui::ItemText(page, 1018);
        if (title == "License agreement") ui::ClickAndWait(ui::Item(page, 1011));
        if (title == "Select Destination Location") {
            ui::SetText(ui::Item(page, 1017), destination);
            ui::Sync(page);
        }
        if (title == "Select Additional Tasks" && ui::IsChecked(ui::Item(page, 1022)))
            ui::ClickAndWait(ui::Item(page, 1022));
        if (title == "Ready to Install") {
            ui::Click(ui::Item(wizard, kFinish));
            ui::MessageBoxView view = {};
            if (ui::WaitForMessageBox(process.Id(), view)) {
                run.message = view.text;
                ui::AnswerMessageBox(view.window, IDOK);
            }
            break;
        }
        if (title != welcome && title != "License agreement" && title != "Information"
            && title != "Select Destination Location" && title != "Select Additional Tasks") {
            run.message = "<unknown page " + title + ">";
            break;
        }
        ui::ClickAndWait(ui::Item(wizard, kNext));
    }
    run.finished = process.WaitForExit(ui::kTimeout, &run.exitCode);
    return run;
}

// The invariant, for one mutant; an empty result when it holds.
std::string Check(const MutantRun& run, const std::string& sandbox, const std::vector<Original>& files) {
    if (!run.finished) return "hang: the installer did not end (last message: " + run.message + ")";
    if (run.exitCode >= 0xC0000000u) return "crash: exit code " + std::to_string(run.exitCode);
    std::vector<std::string> written;
    ListTree(sandbox, "", written);
    const std::string inside = "inner\\dest\\";
    const std::string success = std::string("Installation of ") + kProduct +
                                " has been successfully completed.";
    std::vector<Original> expected = files;
    expected.push_back({"license.txt", kLicense});
    expected.push_back({"info.txt", kInfo});
    size_t whole = 0;
    for (const std::string& entry : written) {
        if (entry == "inner\\" || entry == inside) continue;
        if (entry.compare(0, inside.size(), inside) != 0) return "written outside: " + entry;
        std::string name = entry.substr(inside.size());
        // The uninstaller every installation writes beside the files; it is no file of
        // the package, and its content is the runtime's.
        if (Lower(name) == "uninstall.exe") continue;
        const Original* original = 0;
        for (const Original& file : expected)
            if (Lower(file.name) == Lower(name)) original = &file;
        if (!original) return "a file the package does not ship: " + name;
        std::string content;
        ui::ReadFileBytes(sandbox + "\\" + entry, content);
        if (content != original->content) return "installed with other content: " + name;
        ++whole;
    }
    if (run.message == success && whole != expected.size())
        return "success claimed with " + std::to_string(whole) + " of " +
               std::to_string(expected.size()) + " files installed";
    if (run.message.empty()) return "no message at all";
    return std::string();
}

TEST(MutationTest, EveryMutantKeepsTheInvariant) {
    int shard = 0, shards = 1;
    if (const char* text = getenv("TARNWICK_MUTATION_SHARD")) sscanf(text, "%d/%d", &shard, &shards);
    char runtimePath[MAX_PATH] = "";
    std::string runtime = ::GetEnvironmentVariableA("TARNWICK_MUTATION_RUNTIME", runtimePath, MAX_PATH)
        ? runtimePath : ui::OwnFolder() + "TarnwickRuntime.exe";

    const std::vector<Original> files = Originals();
    ASSERT_FALSE(files[0].content.empty());
    const std::string good = BuildPackage(files);
    ASSERT_GT(good.size(), 22u);
    const Layout layout = Parse(good);
    const int total = 2 * (int)(layout.centralNames.size() - 1) + kRandomMutants;

    int damaged = 0, succeeded = 0, incomplete = 0, ran = 0;
    // Shard 0 begins with the package itself, which must install whole: the walk through
    // the wizard and the check are sound.
    for (int n = shard ? shard : -1; n < total; n = n < 0 ? 0 : n + shards) {
        Mutant mutant = n < 0 ? Mutant{"the package unchanged", good} : MakeMutant(n, good, layout);
        SCOPED_TRACE(mutant.label);
        std::string sandbox = ui::MakeFreshFolder(Work() + "m" + std::to_string(n));
        ::CreateDirectoryA((sandbox + "inner").c_str(), 0);
        std::string installers = ui::MakeFreshFolder(Work() + "installers");
        std::string path = installers + "MutantSetup.exe";
        ASSERT_TRUE(WriteInstaller(runtime, path, mutant.bytes));
        MutantRun run = Drive(path, sandbox + "inner\\dest");
        std::string broken = Check(run, sandbox.substr(0, sandbox.size() - 1), files);
        EXPECT_EQ("", broken) << mutant.label << ": " << run.message;
        if (n < 0) {
            EXPECT_EQ(std::string("Installation of ") + kProduct + " has been successfully completed.",
                      run.message);
            continue;
        }
        if (run.message == kDamaged) ++damaged;
        else if (run.message.find("successfully completed") != std::string::npos) ++succeeded;
        else ++incomplete;
        ++ran;
    }
    printf("[ MUTANTS  ] shard %d/%d: %d mutants of %d in all; %d damaged, %d installed, "
           "%d otherwise ended\n", shard, shards, ran, total, damaged, succeeded, incomplete);
}

}  // namespace
