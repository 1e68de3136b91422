#pragma once
#include "runtime/wizard/WizardPage.h"

// Lets the user choose the installation folder; the folder is made to exist and handed
// to the package reader only when the wizard finishes.
class DestinationPage : public WizardPage {
public:
    DestinationPage();

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual bool OnCommand(int id, int code, HWND control);
    virtual int OnWizardBack();
    virtual bool OnWizardFinish();

private:
    void OnBrowse();
    // The folder the user picks in the shell's folder dialog, or empty.
    String BrowseForFolder();

    Window m_titleText;
    Window m_questionText;
    Window m_folderText;
    Window m_folderEdit;
};
