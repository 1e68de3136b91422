#pragma once
#include "runtime/wizard/WizardPage.h"

// Shows the information text.
class InfoPage : public WizardPage {
public:
    InfoPage();

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual int OnWizardBack();

private:
    Window m_titleText;
    String m_text;
};
