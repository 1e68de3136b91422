// Create: validate the dialog, save the project, build the installer, remember the
// project as the last one created, report.
#include "CreateSetupDialog.h"

#include "framework/MessageBox.h"
#include "BuildMessages.h"
#include "BuildProgressDialog.h"

void CreateSetupDialog::OnCreateSetup() {
    UpdateData(true);
    if (m_outputPath.IsEmpty()) {
        ShowMessage("You need to enter in an Output path (full path name and file name).");
        return;
    }
    m_builder.ClearFiles();
    String name = m_projectBox.GetText();
    m_builder.SetProjectName(name);
    if (!CheckProjectToStore(name)) return;

    Project project;
    project.name = name;
    GatherProject(m_outputPath, project);
    m_builder.SetProject(project);

    // The project is saved before the build, and stays saved when the build fails.
    ProjectStore store = Store();
    bool stored = store.WriteProject(name, project);
    BuildResult built = BuildWithProgress(m_hWnd, m_builder, m_outputPath);
    // Cancel was the author's own choice: nothing to tell.
    if (!built.Succeeded() && built.failure != BUILD_CANCELLED)
        ShowMessage(BuildFailureMessage(built));
    stored = store.WriteLastProject(name) && stored;
    if (!stored) ReportStoreWriteFailure("the project was not saved");

    if (built.Succeeded()) {
        // The files packed: a folder's count one by one.
        ShowMessage(String::Format("%s successfully created from %d files.",
                                   m_outputPath.c_str(), (int)built.fileCount).c_str(),
                    MB_OK | MB_ICONINFORMATION);
    }
    UpdateData(false);
}
