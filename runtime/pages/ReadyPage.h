#pragma once
#include "runtime/install/Choices.h"
#include "runtime/install/InstallReport.h"
#include "runtime/reader/Package.h"
#include "runtime/wizard/WizardPage.h"

// The last page: its finish step runs the installation into the report and says how it
// went.
class ReadyPage : public WizardPage {
public:
    ReadyPage(const Package& package, const Choices& choices, InstallReport& report);

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual bool OnWizardFinish();

private:
    Window m_titleText;
    Window m_introText;
    const Package& m_package;
    const Choices& m_choices;
    InstallReport& m_report;
};
