// Create: validate the dialog, save the project, build the installer, remember the
// project as the last one created, report.
#include "CreateSetupDialog.h"

#include "framework/MessageBox.h"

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

    ProjectRecord project;
    GatherProject(m_outputPath, project);
    for (int i = 0; i < project.files.Count(); ++i) m_builder.AddFile(project.files[i]);
    m_builder.SetWebCaption(project.webCaption);
    m_builder.SetWebUrl(project.webUrl);
    m_builder.LoadLicenseText(project.licensePath);
    m_builder.LoadInfoText(project.infoPath);
    m_builder.SetTargetOsMask(project.targetOsMask);
    m_builder.SetOutputPath(project.outputPath);

    // The project is saved before the build, and stays saved when the build fails.
    ProjectStore store = Store();
    bool stored = store.WriteProject(name, project);
    bool built = m_builder.Build();
    stored = store.WriteLastProject(name) && stored;
    if (!stored) ReportStoreWriteFailure("the project was not saved");

    if (built) {
        ShowMessage(String::Format("%s successfully created from %d files.",
                                   m_outputPath.c_str(), project.files.Count()).c_str(),
                    MB_OK | MB_ICONINFORMATION);
    }
    UpdateData(false);
}
