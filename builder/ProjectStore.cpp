// Reading the project store, on every system the builder and the command run on.
#include "ProjectStore.h"

#include "ProfileReader.h"
#include "StoreKeys.h"

using namespace store;

const char* const ProjectStore::kConfigSection = "CONFIG";

String ProjectStore::FileKey(int n) { return String::Format("add%02d", n); }

String ProjectStore::ReadLastProject() const {
    return ReadProfileString(m_path, kConfigSection, kLastKey, "", kTextSize);
}

void ProjectStore::ListProjects(StringList& names) const {
    StringList sections;
    ReadProfileSectionNames(m_path, kSectionListSize, sections);
    names.Clear();
    for (int i = 0; i < sections.Count(); ++i) {
        if (sections[i].IsEmpty()) break;   // an empty name ends the walk
        if (sections[i] == kConfigSection) continue;  // exactly, not without regard to case
        names.Add(sections[i]);
    }
}

void ProjectStore::ReadProject(const String& name, Project& project) const {
    const String& section = name;
    project.name = name;
    project.files.Clear();
    // The first missing or empty file key ends the list.
    for (int n = 1;; ++n) {
        // A gap cuts the list: with add01, add02 and add04 stored, the read at n = 3 comes back
        // empty, so add04 is not read.
        String path = ReadProfileString(m_path, section, FileKey(n), "", kPathSize);
        if (path.IsEmpty()) break;
        project.files.Add(path);
    }
    project.outputPath = ReadProfileString(m_path, section, kOutputKey, "", kPathSize);
    project.targetOsMask = ReadProfileInt(m_path, section, kTargetOsKey, 0);
    // Only a missing key brings this caption: section Demo then gives "Demo web site", while a
    // caption stored empty stays empty.
    String defaultCaption = String::Format("%s web site", section.c_str());
    project.webCaption = ReadProfileString(m_path, section, kCaptionKey, defaultCaption,
                                           kTextSize);
    project.webUrl = ReadProfileString(m_path, section, kUrlKey, kDefaultUrl, kTextSize);
    project.licensePath = ReadProfileString(m_path, section, kLicenseKey, "", kTextSize);
    project.infoPath = ReadProfileString(m_path, section, kInfoKey, "", kTextSize);
    // A missing key and a missing section both read as empty text here, and HasProject tells them
    // apart: a stored project without the key gets deflate, a new one LZMA. A value such as "zip"
    // gives deflate without that second look into the store.
    String compression = ReadProfileString(m_path, section, kCompressionKey, "", kTextSize);
    if (compression.EqualsNoCase(kLzmaValue)) project.compression = PACKAGE_LZMA;
    else if (!compression.IsEmpty() || HasProject(name)) project.compression = PACKAGE_DEFLATE;
    else project.compression = PACKAGE_LZMA;
}

bool ProjectStore::HasProject(const String& name) const {
    StringList sections;
    // Names compare without regard to case, so "demo" finds [Demo]; a name beyond the
    // kSectionListSize characters of the list is not seen.
    ReadProfileSectionNames(m_path, kSectionListSize, sections);
    for (int i = 0; i < sections.Count(); ++i)
        if (sections[i].EqualsNoCase(name)) return true;
    return false;
}
