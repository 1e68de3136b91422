/*
 * Expands the lines of a file list into two parallel lists, paths on disk and names in the
 * package. ExpandInputLines tells the kind of each line from its ending and passes it to a single
 * TreeWalk, whose AddFolder and AddFolderItems call each other down the folders. Every name is
 * checked and registered before its entry is added. The first failure is described in the result
 * and ends the walk, leaving the entries found so far in place.
 */
#include "InputTree.h"

#include <algorithm>

#include "FileNameRule.h"
#include "FolderListing.h"
#include "PackageBuilder.h"

namespace {

// Counted without a folder's closing "/". The message in CheckName spells the number out, so the
// two change together.
enum { MAX_ENTRY_NAME_UNITS = 259 };

// Both are accepted on every system, whichever one the system itself uses.
bool IsSeparator(WideChar c) { return c == '\\' || c == '/'; }

// Ordinal order of UTF-16 units: the same on every system for the same names.
struct ByUnits {
    // The sort moves indexes, not strings; the list must not change meanwhile.
    const StringList* names;
    bool operator()(int a, int b) const {
        const String& x = (*names)[a];
        const String& y = (*names)[b];
        int length = x.Length() < y.Length() ? x.Length() : y.Length();
        for (int i = 0; i < length; ++i)
            if (x[i] != y[i]) return x[i] < y[i];
        // A name sorts before a longer one that begins with it, and capitals before small letters:
        // "B", "a", "a.txt".
        return x.Length() < y.Length();
    }
};

// One walk serves all lines, so the set of names also catches a clash between two different lines.
class TreeWalk {
public:
    TreeWalk(InputEntries& entries, BuildResult& result) : m_entries(entries), m_result(result) {}

    // One item at `path` to become the entry `name`: its name part is checked first.
    bool AddFile(const String& path, const String& name, const String& part) {
        if (!CheckPart(path, part) || !CheckName(path, name)) return false;
        m_entries.paths.Add(path);
        m_entries.names.Add(name);
        ++m_entries.fileCount;
        return true;
    }

    // The folder's items below `prefix` ("Demo/", or empty at the top level).
    bool AddFolderItems(const String& folder, const String& prefix, WideChar separator) {
        StringList files, folders;
        if (!ListFolder(folder, files, folders)) {
            m_result.failure = BUILD_INPUT_FOLDER_UNREADABLE;
            m_result.path = folder;
            return false;
        }
        StringList names;
        // Files come first, so an index below files.Count() is a file even after sorting: with 2
        // files and 1 folder, index 2 is the folder.
        for (int i = 0; i < files.Count(); ++i) names.Add(files[i]);
        for (int i = 0; i < folders.Count(); ++i) names.Add(folders[i]);
        int count = names.Count();
        int* order = new int[count ? count : 1];
        if (!order) return NoMemory();
        for (int i = 0; i < count; ++i) order[i] = i;
        ByUnits byUnits = {&names};
        std::sort(order, order + count, byUnits);
        bool added = true;
        // A failure ends the loop instead of returning, so that `order` is still freed.
        for (int i = 0; added && i < count; ++i) {
            const String& part = names[order[i]];
            // The path on disk is joined with the line's separator, the entry name with "/"
            // through the prefix.
            String path = folder;
            path += separator;
            path += part;
            added = order[i] < files.Count() ? AddFile(path, prefix + part, part)
                                             : AddFolder(path, prefix + part, part, separator);
        }
        delete[] order;
        return added;
    }

    // The folder itself as `name` with everything below it; an empty one as an entry.
    bool AddFolder(const String& path, const String& name, const String& part,
                   WideChar separator) {
        // The folder is registered before its contents, so a clash is reported before the folder
        // is read.
        if (!CheckPart(path, part) || !CheckName(path, name + "/")) return false;
        int before = m_entries.names.Count();
        if (!AddFolderItems(path, name + "/", separator)) return false;
        // No new entry means that nothing lies below, and without one of its own the folder would
        // be lost. A folder holding just an empty folder gets none: "Demo/empty/" already implies
        // "Demo/". fileCount stays as it is.
        if (m_entries.names.Count() == before) {
            m_entries.paths.Add(path);
            m_entries.names.Add(name + "/");
        }
        return true;
    }

private:
    bool CheckPart(const String& path, const String& part) {
        FileNameProblem problem = CheckFileName(part);
        if (problem == FILE_NAME_OK) return true;
        m_result.failure = problem == FILE_NAME_EMPTY ? BUILD_INPUT_WITHOUT_NAME
                                                      : BUILD_INPUT_NAME_NOT_ALLOWED;
        m_result.detail = DescribeFileNameProblem(problem);
        m_result.path = path;
        return false;
    }

    // A folder's name is kept without its "/", so that a file of the same name meets it.
    bool CheckName(const String& path, const String& name) {
        // Reads the last unit, so the name must not be empty.
        bool folder = name[name.Length() - 1] == '/';
        String key = folder ? name.Left(name.Length() - 1) : name;
        if (key.Length() > MAX_ENTRY_NAME_UNITS) {
            m_result.failure = BUILD_INPUT_NAME_NOT_ALLOWED;
            m_result.detail = "its path in the package is longer than 259 characters";
            m_result.path = path;
            return false;
        }
        // A negative result means the name is new; otherwise it is the index of the earlier equal
        // name. m_keyPaths grows by one with each new name, so that index also finds the earlier
        // path.
        int same = m_names.Add(key);
        if (same < 0) {
            m_keyPaths.Add(path);
            return true;
        }
        m_result.failure = BUILD_INPUTS_SHARE_A_NAME;
        m_result.path = m_keyPaths[same];
        m_result.otherPath = path;
        return false;
    }

    bool NoMemory() {
        m_result.failure = BUILD_NO_MEMORY;
        return false;
    }

    InputEntries& m_entries;
    BuildResult& m_result;
    FileNameSet m_names;      // every file and folder name, "/" between the parts
    StringList m_keyPaths;    // the path on disk of each, in the same order
};

}  // namespace

InputLineKind KindOfInputLine(const String& line) {
    int length = line.Length();
    // Tested before the plain separator. "C:\Work\*" means the contents, but "Work*" or a lone "*"
    // is taken as a file.
    if (length >= 2 && line[length - 1] == '*' && IsSeparator(line[length - 2]))
        return INPUT_FOLDER_CONTENTS;
    if (length >= 1 && IsSeparator(line[length - 1])) return INPUT_FOLDER;
    return INPUT_FILE;
}

String FolderInputLine(const String& folder, WideChar separator) {
    String line = folder;
    // Several closing separators shrink to one, so "C:\Work\\" becomes "C:\Work\"; a path of a
    // single unit is kept whole.
    while (line.Length() > 1 && IsSeparator(line[line.Length() - 1]))
        line = line.Left(line.Length() - 1);
    line += separator;
    return line;
}

bool ExpandInputLines(const StringList& lines, InputEntries& entries, BuildResult& result) {
    entries.paths.Clear();
    entries.names.Clear();
    entries.fileCount = 0;
    TreeWalk walk(entries, result);
    for (int i = 0; i < lines.Count(); ++i) {
        const String& line = lines[i];
        InputLineKind kind = KindOfInputLine(line);
        if (kind == INPUT_FILE) {
            // At the top level the entry name has just one part, so both arguments are the same.
            if (!walk.AddFile(line, EntryNameFromPath(line), EntryNameFromPath(line))) return false;
            continue;
        }
        // The separator the line ends with joins the paths below it.
        int end = line.Length() - (kind == INPUT_FOLDER_CONTENTS ? 2 : 1);
        WideChar separator = line[end];
        String folder = line.Left(end);
        bool added = kind == INPUT_FOLDER_CONTENTS
            ? walk.AddFolderItems(folder.IsEmpty() ? String(&separator, 1) : folder, String(),
                                  separator)
            : walk.AddFolder(folder, EntryNameFromPath(folder), EntryNameFromPath(folder),
                             separator);
        if (!added) return false;
    }
    return true;
}
