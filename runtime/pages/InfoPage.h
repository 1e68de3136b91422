#pragma once
#include "runtime/reader/Package.h"
#include "runtime/wizard/WizardPage.h"

// Shows the information text, when the package has one.
class InfoPage : public WizardPage {
public:
    explicit InfoPage(const Package& package);

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual bool Applies() const { return !m_package.GetInfoText().IsEmpty(); }

private:
    Window m_titleText;
    String m_text;
    const Package& m_package;
};
