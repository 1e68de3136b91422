/*
 * Shows the shell's folder picker and keeps the path chosen in it. DoModal passes the object to
 * the shell through lParam, and the shell hands it back to the static OnEvent, which selects the
 * starting folder. DoModal clears the earlier path first, so after a cancel the path is empty.
 */
#include "FolderDialog.h"

#include <shlobj.h>

#include "Scoped.h"

FolderDialog::FolderDialog(const String& title, const String& initialFolder, HWND parent)
    : m_title(title), m_initialFolder(initialFolder), m_parent(parent) {}

// The dialog opens on the initial folder once it has filled its tree.
int CALLBACK FolderDialog::OnEvent(HWND dialog, UINT message, LPARAM, LPARAM data) {
    const FolderDialog* self = (const FolderDialog*)data;
    if (message == BFFM_INITIALIZED && !self->m_initialFolder.IsEmpty())
        ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, (LPARAM)self->m_initialFolder.c_str());
    return 0;
}

int FolderDialog::DoModal() {
    m_path.Empty();
    // The shell's folder dialog wants COM on its thread.
    ScopedComInit com;
    WideChar displayName[MAX_PATH];
    BROWSEINFOW info;
    ZeroMemory(&info, sizeof(info));
    info.hwndOwner = m_parent;
    info.pszDisplayName = displayName;
    info.lpszTitle = m_title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = OnEvent;
    info.lParam = (LPARAM)this;
    // Declared after com, so the item list is freed before COM is shut down.
    ScopedCoMemory<ITEMIDLIST> item;
    *item.Out() = ::SHBrowseForFolderW(&info);
    if (!item.Get()) return IDCANCEL;
    WideChar path[MAX_PATH];
    path[0] = 0;
    // When the item has no file system path, m_path stays empty although the result is IDOK.
    if (::SHGetPathFromIDListW(item.Get(), path)) m_path = path;
    return IDOK;
}
