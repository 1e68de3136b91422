// The commands that edit projects: choose, save and delete a project, add and remove
// files, and the three Browse buttons.
#include "CreateSetupDialog.h"

#include "About.h"
#include "framework/FileDialog.h"
#include "framework/FolderDialog.h"
#include "framework/MessageBox.h"
#include "framework/Scoped.h"
#include "package/InputTree.h"

namespace {

const char kAddFilter[] = "All Files(*.*)|*.*||";
const char kBrowseFilter[] = "All Files(*.)|*.*||";

}  // namespace

void CreateSetupDialog::LoadProject(const String& name) {
    Project project;
    Store().ReadProject(name, project);
    m_fileList.ResetContent();
    for (int i = 0; i < project.files.Count(); ++i) m_fileList.AddString(project.files[i]);
    UpdateFileListExtent();
    m_outputEdit.SetText(project.outputPath);
    SetTargetOsMask(project.targetOsMask);
    m_captionEdit.SetText(project.webCaption);
    m_urlEdit.SetText(project.webUrl);
    m_licenseEdit.SetText(project.licensePath);
    m_infoEdit.SetText(project.infoPath);
    SetCompression(project.compression);
}

void CreateSetupDialog::UpdateFileListExtent() {
    WindowDC dc(m_fileList.GetSafeHwnd());
    SelectedObject font(dc, m_fileList.GetFont());
    TEXTMETRICW metrics;
    ::GetTextMetricsW(dc, &metrics);
    int widest = 0;
    for (int i = 0, count = m_fileList.GetCount(); i < count; ++i) {
        String text = m_fileList.GetText(i);
        SIZE size = {0, 0};
        ::GetTextExtentPoint32W(dc, text.c_str(), text.Length(), &size);
        int width = size.cx + metrics.tmAveCharWidth;
        if (width > widest) widest = width;
    }
    m_fileList.SetHorizontalExtent(widest);
}

void CreateSetupDialog::OnProjectSelChange() {
    int selected = m_projectBox.GetCurSel();
    if (selected < 0) return;
    LoadProject(m_projectBox.GetLBText(selected));
}

void CreateSetupDialog::GatherProject(const String& outputPath, Project& project) const {
    for (int i = 0; i < m_fileList.GetCount(); ++i) project.files.Add(m_fileList.GetText(i));
    project.webCaption = m_captionEdit.GetText();
    project.webUrl = m_urlEdit.GetText();
    project.licensePath = m_licenseEdit.GetText();
    project.infoPath = m_infoEdit.GetText();
    project.targetOsMask = GetTargetOsMask();
    project.outputPath = outputPath;
    project.compression = GetCompression();
}

void CreateSetupDialog::OnSaveProject() {
    String name = m_projectBox.GetText();
    if (!CheckProjectToStore(name)) return;
    Project project;
    GatherProject(m_outputEdit.GetText(), project);
    if (!Store().WriteProject(name, project)) ReportStoreWriteFailure("the project was not saved");
}

void CreateSetupDialog::OnDeleteProject() {
    int selected = m_projectBox.GetCurSel();
    if (selected < 0) {
        ShowMessage("Please choose the project to delete from the list of projects.");
        return;
    }
    String name = m_projectBox.GetLBText(selected);
    String question = String::Format("Are you sure you want to delete the %s project?", name.c_str());
    if (ShowMessage(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    // A project the store still holds stays listed.
    if (!Store().RemoveProject(name)) {
        ReportStoreWriteFailure("the project was not deleted");
        return;
    }
    m_projectBox.DeleteString(selected);
}

// The last file added is where the next Add dialog starts, and the last folder added
// where the next Add Folder dialog does (else the last file's folder).
static String s_lastAddedPath;
static String s_lastAddedFolder;

void CreateSetupDialog::OnAddFiles() {
    UpdateData(true);
    FileDialog dialog(true, s_lastAddedPath, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                      kAddFilter, m_hWnd);
    if (dialog.DoModal() == IDOK) {
        m_fileList.SetSel(-1, false);
        StringList paths;
        dialog.GetPathNames(paths);
        for (int i = 0; i < paths.Count(); ++i) {
            const String& path = paths[i];
            s_lastAddedPath = path;
            if (m_fileList.GetCount() == 0) {
                // The installer is proposed beside the first file, named after it.
                int dot = path.ReverseFind('.');
                m_outputPath = (dot >= 0 ? path.Left(dot) : path) + ".exe";
            }
            m_fileList.SetSel(m_fileList.AddString(path), true);
        }
        UpdateData(false);
        m_fileList.SetFocus();
    }
    UpdateFileListExtent();
}

// The folder goes into the list as one line, its path ended by a backslash: the package
// takes it under its own name with everything below it.
void CreateSetupDialog::OnAddFolder() {
    UpdateData(true);
    String start = s_lastAddedFolder;
    if (start.IsEmpty() && s_lastAddedPath.ReverseFind('\\') > 0)
        start = s_lastAddedPath.Left(s_lastAddedPath.ReverseFind('\\'));
    FolderDialog dialog("Choose a folder to ship with everything in it:", start, m_hWnd);
    if (dialog.DoModal() == IDOK && !dialog.GetPath().IsEmpty()) {
        String line = FolderInputLine(dialog.GetPath(), '\\');
        s_lastAddedFolder = line.Left(line.Length() - 1);
        m_fileList.SetSel(-1, false);
        // The installer is proposed beside the first folder, named after it.
        if (m_fileList.GetCount() == 0) m_outputPath = s_lastAddedFolder + ".exe";
        m_fileList.SetSel(m_fileList.AddString(line), true);
        UpdateData(false);
        m_fileList.SetFocus();
    }
    UpdateFileListExtent();
}

void CreateSetupDialog::OnDeleteFiles() {
    int count = m_fileList.GetSelCount();
    if (count <= 0) return;
    int* indices = new int[count];
    if (!indices) return;
    count = m_fileList.GetSelItems(count, indices);
    // Each deletion moves the later entries up by one.
    for (int i = 0; i < count; ++i) m_fileList.DeleteString(indices[i] - i);
    delete[] indices;
}

void CreateSetupDialog::BrowseForFile(bool openDialog, DWORD flags, String& path, Edit& field) {
    UpdateData(true);
    FileDialog dialog(openDialog, path, flags, kBrowseFilter, m_hWnd);
    if (dialog.DoModal() != IDOK) return;
    path = dialog.GetPathName();
    UpdateData(false);
    field.SetSel(0, -1);
    field.ScrollCaret();
    field.SetFocus();
}

void CreateSetupDialog::OnBrowseOutput() {
    BrowseForFile(false, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, m_outputPath, m_outputEdit);
}

void CreateSetupDialog::OnBrowseLicense() {
    BrowseForFile(true, OFN_FILEMUSTEXIST, m_licensePath, m_licenseEdit);
}

void CreateSetupDialog::OnBrowseInfo() {
    BrowseForFile(true, OFN_FILEMUSTEXIST, m_infoPath, m_infoEdit);
}

void CreateSetupDialog::OnAbout() {
    // Owned by the main dialog so that, like every modal box, it keeps the dialog
    // disabled while it is open.
    CAbout about(m_hWnd);
    about.DoModal();
}
