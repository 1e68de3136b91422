#pragma once
#include "runtime/reader/Package.h"
#include "runtime/wizard/WizardPage.h"

// The last page before the installation: it names the product once more, and its Finish
// leads to the installing page.
class ReadyPage : public WizardPage {
public:
    explicit ReadyPage(const Package& package);

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);

private:
    Window m_titleText;
    Window m_introText;
    const Package& m_package;
};
