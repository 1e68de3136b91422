#include "FileDialog.h"

FileDialog::FileDialog(bool openDialog, const String& initialFileName, DWORD flags,
                       const String& filter, HWND parent)
    : m_openDialog(openDialog), m_fileName(new WideChar[kWorkingSize]), m_filter(filter) {
    if (m_fileName) {
        ZeroMemory(m_fileName, kWorkingSize * sizeof(WideChar));
        lstrcpynW(m_fileName, initialFileName.c_str(), MAX_PATH);
    }
    // The platform wants the pairs NUL-separated; the string keeps its length, so the
    // NULs stay inside it.
    WideChar* pattern = m_filter.GetBuffer(m_filter.Length());
    for (int i = 0; pattern && i < m_filter.Length(); ++i)
        if (pattern[i] == '|') pattern[i] = 0;
    ZeroMemory(&m_ofn, sizeof(m_ofn));
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = parent;
    m_ofn.lpstrFilter = m_filter.IsEmpty() ? 0 : m_filter.c_str();
    m_ofn.lpstrFile = m_fileName;
    m_ofn.nMaxFile = m_fileName ? kWorkingSize - 2 : 0;  // two NULs always end the buffer
    m_ofn.Flags = flags | OFN_EXPLORER;
}

FileDialog::~FileDialog() { delete[] m_fileName; }

int FileDialog::DoModal() {
    if (!m_fileName) return IDCANCEL;
    BOOL confirmed = m_openDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    return confirmed && ResultFits() ? IDOK : IDCANCEL;
}

bool FileDialog::ResultFits() const {
    // One path ends with its NUL; several names end with an empty one.
    int length = lstrlenW(m_fileName) + 1;
    if (m_ofn.Flags & OFN_ALLOWMULTISELECT) {
        while (length < kWorkingSize - 1 && m_fileName[length])
            length += lstrlenW(m_fileName + length) + 1;
        ++length;
    }
    return length <= MAX_PATH;
}

String FileDialog::GetPathName() const {
    StringList paths;
    GetPathNames(paths);
    return paths.Count() ? paths[0] : String();
}

void FileDialog::GetPathNames(StringList& paths) const {
    paths.Clear();
    if (!m_fileName) return;
    // Several names come as "folder\0name\0name\0\0", one as "full path\0".
    const WideChar* first = m_fileName;
    const WideChar* next = first + lstrlenW(first) + 1;
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || *next == 0) {
        if (*first) paths.Add(first);
        return;
    }
    String folder = first;
    if (folder.Length() && folder[folder.Length() - 1] != '\\') folder += L'\\';
    for (; *next; next += lstrlenW(next) + 1) paths.Add(folder + next);
}
