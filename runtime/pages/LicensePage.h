#pragma once
#include "runtime/wizard/WizardPage.h"

// Shows the license text; the user goes on only after accepting it.
class LicensePage : public WizardPage {
public:
    LicensePage();

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual int OnWizardNext();

private:
    Window m_titleText;
    String m_text;
};
