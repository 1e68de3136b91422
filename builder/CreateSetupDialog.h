#pragma once
#include "builder/BuilderIds.h"
#include "framework/Button.h"
#include "framework/ComboBox.h"
#include "framework/Dialog.h"
#include "framework/Edit.h"
#include "framework/ListBox.h"
#include "package/PackageBuilder.h"
#include "ProjectStore.h"

// The builder's main dialog "Create Setup": the author picks or names a project, edits
// it, and saves, deletes or creates an installer from it. Every command reads and writes
// the project store at the moment it runs.
class CreateSetupDialog : public Dialog {
public:
    enum { IDD = IDD_CREATE_SETUP };

    explicit CreateSetupDialog(HWND parent = 0);

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual bool OnCommand(int id, int code, HWND control);
    virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

private:
    // Commands (CreateCommand.cpp, ProjectCommands.cpp).
    void OnCreateSetup();
    void OnAddFiles();
    void OnAddFolder();
    void OnBrowseOutput();
    void OnDeleteFiles();
    void OnProjectSelChange();
    void OnDeleteProject();
    void OnAbout();
    void OnSaveProject();
    void OnBrowseLicense();
    void OnBrowseInfo();

    void OnPaint();
    void LoadProject(const String& name);
    void UpdateFileListExtent();

    ProjectStore Store() const { return ProjectStore(m_storePath); }
    // The mask the version boxes give, and the boxes set from a mask.
    int GetTargetOsMask() const;
    void SetTargetOsMask(int mask);
    // The compression box's choice, and the box set to one.
    PackageCompression GetCompression() const;
    void SetCompression(PackageCompression compression);
    // False, after telling the author, when there is no project to store: an empty file
    // list, or a name the store cannot keep apart (empty, or its own section's name).
    bool CheckProjectToStore(const String& name) const;
    void ReportStoreWriteFailure(const String& consequence) const;
    // What Create and Save project store: the file list and the fields as they stand,
    // with the given output path.
    void GatherProject(const String& outputPath, Project& project) const;
    // Browse: the file dialog over `path`, then the chosen path into `field`.
    void BrowseForFile(bool openDialog, DWORD flags, String& path, Edit& field);

    ListBox m_fileList;
    Edit m_outputEdit;
    String m_outputPath;
    String m_licensePath;
    String m_infoPath;
    HICON m_icon;
    String m_storePath;
    PackageBuilder m_builder;
    ComboBox m_projectBox;
    Button m_check95;
    Button m_check98;
    Button m_checkMe;
    Button m_checkNt35;
    Button m_checkNt4;
    Button m_check2k;
    Button m_checkXp;
    Edit m_captionEdit;
    Edit m_urlEdit;
    Edit m_infoEdit;
    Edit m_licenseEdit;
    Button m_check2k3;
    Button m_checkVista;
    Button m_check7;
    Button m_check8;
    Button m_check81;
    Button m_check10;
    Button m_check11;
    ComboBox m_compressionBox;

    struct VersionBox {
        int id;
        Button CreateSetupDialog::*box;
        int bit;
    };
    enum { VERSION_BOX_COUNT = 14 };
    static const VersionBox kVersionBoxes[VERSION_BOX_COUNT];
};
