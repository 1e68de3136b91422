#pragma once
#include "runtime/install/Choices.h"
#include "runtime/reader/Package.h"
#include "runtime/wizard/WizardPage.h"

// Lets the user choose the installation folder; the folder is checked, made to exist and
// taken into the choices only when the wizard finishes.
class DestinationPage : public WizardPage {
public:
    DestinationPage(const Package& package, Choices& choices);

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual bool OnCommand(int id, int code, HWND control);
    virtual bool OnWizardFinish();

private:
    void OnBrowse();
    // The folder the user picks in the shell's folder dialog, or empty.
    String BrowseForFolder();

    Window m_titleText;
    Window m_questionText;
    Window m_folderText;
    Window m_folderEdit;
    const Package& m_package;
    Choices& m_choices;
};
