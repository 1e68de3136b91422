#pragma once
#include <windows.h>

#include "NonCopyable.h"
#include "String.h"

// The shell's folder dialog for a folder of the file system, opened on `initialFolder`
// when that is one.
class FolderDialog : private NonCopyable {
public:
    FolderDialog(const String& title, const String& initialFolder, HWND parent = 0);

    // IDOK when the user confirmed a folder, IDCANCEL otherwise.
    int DoModal();
    // The chosen folder's path; empty when the chosen item has none.
    const String& GetPath() const { return m_path; }

private:
    static int CALLBACK OnEvent(HWND dialog, UINT message, LPARAM, LPARAM data);

    String m_title;
    String m_initialFolder;
    HWND m_parent;
    String m_path;
};
