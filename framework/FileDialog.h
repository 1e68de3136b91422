#pragma once
#include <windows.h>
#include <commdlg.h>

#include "NonCopyable.h"
#include "String.h"
#include "StringList.h"

// The platform's common open or save dialog, Explorer style. The filter is given as
// pairs of display text and pattern separated by "|" (ended by "||"). The chosen names
// must fit into MAX_PATH characters, folder and names together; a longer result counts
// as a cancelled dialog, as the platform itself reports it on Windows.
class FileDialog : private NonCopyable {
public:
    FileDialog(bool openDialog, const String& initialFileName, DWORD flags, const String& filter,
               HWND parent = 0);
    ~FileDialog();

    // IDOK when the user confirmed, IDCANCEL otherwise (also when the names did not fit).
    int DoModal();

    // The chosen file's full path (the first one where several may be chosen).
    String GetPathName() const;
    // Every chosen file as a full path, in the order the dialog reports them.
    void GetPathNames(StringList& paths) const;

private:
    // Characters of the result the platform is allowed to write. More than MAX_PATH:
    // Wine cuts an over-long multiple selection at the buffer's end and still reports
    // success, so the result is measured here instead.
    enum { kWorkingSize = 32768 };

    bool ResultFits() const;

    bool m_openDialog;
    WideChar* m_fileName;
    String m_filter;
    OPENFILENAMEW m_ofn;
};
