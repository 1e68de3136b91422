#pragma once
#include <windows.h>
#include <commdlg.h>

#include "NonCopyable.h"
#include "String.h"
#include "StringList.h"

// The platform's common open or save dialog, Explorer style. The filter is given as
// pairs of display text and pattern separated by "|" (ended by "||"); the chosen names
// land in a buffer of MAX_PATH characters, which bounds folder and names together.
class FileDialog : private NonCopyable {
public:
    FileDialog(bool openDialog, const char* initialFileName, DWORD flags, const char* filter,
               HWND parent = 0);

    // IDOK when the user confirmed, IDCANCEL otherwise (also when the names did not fit).
    int DoModal();

    // The chosen file's full path (the first one where several may be chosen).
    String GetPathName() const;
    // Every chosen file as a full path, in the order the dialog reports them.
    void GetPathNames(StringList& paths) const;

private:
    bool m_openDialog;
    char m_fileName[MAX_PATH];
    String m_filter;
    OPENFILENAMEA m_ofn;
};
