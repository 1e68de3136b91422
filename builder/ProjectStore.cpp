#include "ProjectStore.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

const char* const ProjectStore::kConfigSection = "CONFIG";

namespace {

// Buffer sizes of the reads: a value comes back cut to one character less.
const int kPathSize = 254;
const int kTextSize = 99;
const int kSectionListSize = 10000;

const char kLastKey[] = "last";
const char kCaptionKey[] = "webcaption";
const char kUrlKey[] = "webURL";
const char kLicenseKey[] = "agreement";
const char kInfoKey[] = "info";
const char kTargetOsKey[] = "winver";
const char kOutputKey[] = "out";
const char kDefaultUrl[] = "< web site URL >";

}  // namespace

String ProjectStore::PathBesideExecutable() {
    char module[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(0, module, MAX_PATH);
    if (length >= MAX_PATH) length = 0;
    module[length] = 0;
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(module, drive, dir, name, ext);
    return String::Format("%s%sCreateSetup.ini", drive, dir);
}

String ProjectStore::FileKey(int n) { return String::Format("add%02d", n); }

String ProjectStore::ReadString(const char* section, const char* key, const char* defaultText,
                                int size) const {
    String value;
    char* buffer = value.GetBuffer(size);
    if (!buffer) return value;
    DWORD copied = ::GetPrivateProfileStringA(section, key, defaultText, buffer, size,
                                              m_path.c_str());
    value.ReleaseBuffer((int)copied);
    return value;
}

bool ProjectStore::WriteString(const char* section, const char* key, const char* value) const {
    return ::WritePrivateProfileStringA(section, key, value, m_path.c_str()) != 0;
}

String ProjectStore::ReadLastProject() const {
    return ReadString(kConfigSection, kLastKey, "", kTextSize);
}

bool ProjectStore::WriteLastProject(const String& name) const {
    return WriteString(kConfigSection, kLastKey, name.c_str());
}

void ProjectStore::ListProjects(StringList& names) const {
    names.Clear();
    String list;
    char* buffer = list.GetBuffer(kSectionListSize);
    if (!buffer) return;
    buffer[0] = buffer[1] = 0;
    DWORD length = ::GetPrivateProfileSectionNamesA(buffer, kSectionListSize, m_path.c_str());
    // The list ends with an empty name; a list cut at the buffer's end ends there too.
    buffer[length < (DWORD)kSectionListSize ? length : kSectionListSize - 1] = 0;
    for (const char* name = buffer; *name; name += lstrlenA(name) + 1) {
        if (strcmp(name, kConfigSection) == 0) continue;  // byte for byte
        names.Add(name);
    }
}

void ProjectStore::ReadProject(const String& name, ProjectRecord& project) const {
    project.files.Clear();
    // The first missing or empty file key ends the list.
    for (int n = 1;; ++n) {
        String path = ReadString(name.c_str(), FileKey(n).c_str(), "", kPathSize);
        if (path.IsEmpty()) break;
        project.files.Add(path);
    }
    project.outputPath = ReadString(name.c_str(), kOutputKey, "", kPathSize);
    project.targetOsMask = (int)::GetPrivateProfileIntA(name.c_str(), kTargetOsKey, 0,
                                                        m_path.c_str());
    String defaultCaption = String::Format("%s web site", name.c_str());
    project.webCaption = ReadString(name.c_str(), kCaptionKey, defaultCaption.c_str(), kTextSize);
    project.webUrl = ReadString(name.c_str(), kUrlKey, kDefaultUrl, kTextSize);
    project.licensePath = ReadString(name.c_str(), kLicenseKey, "", kTextSize);
    project.infoPath = ReadString(name.c_str(), kInfoKey, "", kTextSize);
}

bool ProjectStore::WriteProject(const String& name, const ProjectRecord& project) const {
    const char* section = name.c_str();
    bool written = RemoveProject(name);
    for (int i = 0; i < project.files.Count(); ++i)
        written &= WriteString(section, FileKey(i + 1).c_str(), project.files[i].c_str());
    written &= WriteString(section, kCaptionKey, project.webCaption.c_str());
    written &= WriteString(section, kUrlKey, project.webUrl.c_str());
    written &= WriteString(section, kLicenseKey, project.licensePath.c_str());
    written &= WriteString(section, kInfoKey, project.infoPath.c_str());
    written &= WriteString(section, kTargetOsKey,
                           String::Format("%d", project.targetOsMask).c_str());
    written &= WriteString(section, kOutputKey, project.outputPath.c_str());
    return written;
}

bool ProjectStore::RemoveProject(const String& name) const {
    return ::WritePrivateProfileSectionA(name.c_str(), 0, m_path.c_str()) != 0;
}
