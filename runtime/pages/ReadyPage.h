#pragma once
#include "runtime/wizard/WizardPage.h"

// The last page: its finish step runs the installation and reports how it went.
class ReadyPage : public WizardPage {
public:
    ReadyPage();

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual bool OnWizardFinish();

private:
    Window m_titleText;
    Window m_introText;
};
