#pragma once
#include "framework/String.h"
#include "framework/StringList.h"
#include "package/Project.h"

// The project store CreateSetup.ini beside the builder: one section per project and the
// section CONFIG, whose key "last" names the project created last. Every call goes to the
// platform's profile functions at once; nothing is cached. Writes return false when the
// platform could not write the file (the caller reports it). A store stays in the ANSI
// code page while all it holds fits there (an older builder's store keeps its bytes) and
// becomes UTF-16 with a byte-order mark from the first text that does not
// (StoreEncoding.h).
class ProjectStore {
public:
    // Name of the store's own section; never a project.
    static const char* const kConfigSection;

    ProjectStore() {}
    explicit ProjectStore(const String& path) : m_path(path) {}

    // The store beside the running executable: its drive and folder + "CreateSetup.ini".
    static String PathBesideExecutable();

    const String& GetPath() const { return m_path; }
    void SetPath(const String& path) { m_path = path; }

    String ReadLastProject() const;
    bool WriteLastProject(const String& name) const;

    // Project names in file order, CONFIG left out. The walk ends at an empty name.
    void ListProjects(StringList& names) const;

    // Fills the project, named `name`, from its section; missing keys give their defaults
    // (a missing section reads as defaults only: a new project, compressed with LZMA).
    void ReadProject(const String& name, Project& project) const;
    // Removes the section and writes it anew, so the project moves to the end of the file.
    bool WriteProject(const String& name, const Project& project) const;
    bool RemoveProject(const String& name) const;

    // The key of the file at one-based position n: add01 ... add99, add100, ...
    static String FileKey(int n);

    // Whether the store has a section of that name, compared as the store compares names.
    bool HasProject(const String& name) const;

private:
    bool WriteString(const String& section, const String& key, const String& value) const;
    // An ANSI store takes a text outside its code page only once it is UTF-16.
    bool MakeRoomFor(const String& text) const;

    String m_path;
};
