#pragma once
#include "framework/Button.h"
#include "runtime/install/Choices.h"
#include "runtime/wizard/WizardPage.h"

// Offers the three shortcuts; the choices are taken at Finish.
class TasksPage : public WizardPage {
public:
    explicit TasksPage(Choices& choices);

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual bool OnWizardFinish();

private:
    Window m_titleText;
    Button m_desktopBox;
    Button m_startMenuBox;
    Button m_startupBox;
    Choices& m_choices;
};
