// Writing the project store and finding it beside the builder: the builder's part, over the
// platform's profile functions.
#include "builder/ProjectStore.h"

#include <windows.h>
#include <stdlib.h>

#include "builder/StoreKeys.h"

using namespace store;

String ProjectStore::PathBesideExecutable() {
    char module[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(0, module, MAX_PATH);
    if (length >= MAX_PATH) length = 0;
    module[length] = 0;
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(module, drive, dir, name, ext);
    return String::Format("%s%sCreateSetup.ini", drive, dir);
}

bool ProjectStore::WriteString(const char* section, const char* key, const char* value) const {
    return ::WritePrivateProfileStringA(section, key, value, m_path.c_str()) != 0;
}

bool ProjectStore::WriteLastProject(const String& name) const {
    return WriteString(kConfigSection, kLastKey, name.c_str());
}

bool ProjectStore::WriteProject(const String& name, const Project& project) const {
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
