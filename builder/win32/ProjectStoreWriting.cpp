// Writing the project store and finding it beside the builder: the builder's part, over the
// platform's profile functions.
#include "builder/ProjectStore.h"

#include <windows.h>
#include <stdio.h>

#include "framework/CodePage.h"
#include "framework/ModulePath.h"
#include "builder/StoreEncoding.h"
#include "builder/StoreKeys.h"

using namespace store;

// What follows the last '\', '/' or ':' is replaced: C:\Tools\builder.exe has its last separator
// at 8, so the first 9 characters stay. Without a separator last is -1 and the bare file name is
// left.
String ProjectStore::PathBesideExecutable() {
    String module = GetModulePath(0);
    int last = -1;
    for (int i = 0; i < module.Length(); ++i)
        if (module[i] == '\\' || module[i] == '/' || module[i] == ':') last = i;
    return module.Left(last + 1) + "CreateSetup.ini";
}

namespace {

// The whole store file; false, with nothing, when it is missing or unreadable.
bool ReadStoreBytes(const String& path, char*& bytes, long& size) {
    bytes = 0;
    size = 0;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) return false;
    // Each step runs only if the one before it succeeded, and size + 1 keeps the allocation from
    // being empty for an empty file. On success the caller owns bytes and must delete[] them.
    bool read = fseek(file, 0, SEEK_END) == 0 && (size = ftell(file)) >= 0
             && fseek(file, 0, SEEK_SET) == 0 && (bytes = new char[size + 1]) != 0
             && fread(bytes, 1, (size_t)size, file) == (size_t)size;
    fclose(file);
    if (!read) {
        delete[] bytes;
        bytes = 0;
        size = 0;
    }
    return read;
}

bool FitsCodePage(const String& text) {
    // No text is written: the strict conversion is only asked for its length, which is negative
    // when a character has no place in the code page.
    return SystemAnsiCodePage().fromUtf16(text.c_str(), text.Length(), 0, 0, CONVERT_STRICT) >= 0;
}

bool WriteStoreBytes(const String& path, const char* bytes, int size) {
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    bool written = fwrite(bytes, 1, (size_t)size, file) == (size_t)size;
    // fclose comes first so that the file is closed even after a short write; it also flushes, so
    // its failure counts as a failed write.
    return fclose(file) == 0 && written;
}

}  // namespace

bool ProjectStore::MakeRoomFor(const String& text) const {
    char* bytes = 0;
    long size = 0;
    bool exists = ReadStoreBytes(m_path, bytes, size);
    TextEncoding encoding = exists ? DetectTextEncoding(bytes, (int)size) : TEXT_ANSI;
    bool made = true;
    if (ChooseStoreAction(encoding, FitsCodePage(text)) == STORE_CONVERT_TO_UTF16) {
        const AnsiCodePage& ansi = SystemAnsiCodePage();
        // Counts first, then converts into a buffer of just that size. For a store not yet there
        // size is 0 and the result is the two-byte mark alone.
        int length = AnsiStoreAsUtf16(bytes, (int)size, ansi, 0, 0);
        char* utf16 = length > 0 ? new char[length] : 0;
        made = utf16 && AnsiStoreAsUtf16(bytes, (int)size, ansi, utf16, length) == length
            && WriteStoreBytes(m_path, utf16, length);
        delete[] utf16;
    }
    delete[] bytes;
    return made;
}

bool ProjectStore::WriteString(const String& section, const String& key,
                               const String& value) const {
    // Must come before the write, which keeps the file's encoding. The section is checked with the
    // value because its name goes into the file too.
    if (!MakeRoomFor(section + value)) return false;
    return ::WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(),
                                        m_path.c_str()) != 0;
}

bool ProjectStore::WriteLastProject(const String& name) const {
    return WriteString(kConfigSection, kLastKey, name);
}

bool ProjectStore::WriteProject(const String& name, const Project& project) const {
    const String& section = name;
    // Old keys have to go first: if three files were stored and two are written now, a leftover
    // add03 would be read back as a third.
    bool written = RemoveProject(name);
    // &= does not short-circuit: the remaining keys are still tried after a failure, and the
    // result stays false.
    for (int i = 0; i < project.files.Count(); ++i)
        written &= WriteString(section, FileKey(i + 1), project.files[i]);
    written &= WriteString(section, kCaptionKey, project.webCaption);
    written &= WriteString(section, kUrlKey, project.webUrl);
    written &= WriteString(section, kLicenseKey, project.licensePath);
    written &= WriteString(section, kInfoKey, project.infoPath);
    written &= WriteString(section, kTargetOsKey, String::Format("%d", project.targetOsMask));
    written &= WriteString(section, kOutputKey, project.outputPath);
    // Deflate is what a section without the key means: such a project is written as an
    // older builder wrote it.
    if (project.compression == PACKAGE_LZMA)
        written &= WriteString(section, kCompressionKey, kLzmaValue);
    return written;
}

bool ProjectStore::RemoveProject(const String& name) const {
    return ::WritePrivateProfileSectionW(name.c_str(), 0, m_path.c_str()) != 0;
}
