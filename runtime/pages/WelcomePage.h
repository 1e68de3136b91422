#pragma once
#include "runtime/controls/HyperLink.h"
#include "runtime/reader/Package.h"
#include "runtime/wizard/WizardPage.h"

// Greets the user with the product's name and web link, and lets the user go on only
// while none of the product's programs is running.
class WelcomePage : public WizardPage {
public:
    explicit WelcomePage(const Package& package);

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual int OnWizardNext();

private:
    Window m_titleText;
    Window m_introText;
    HyperLink m_webLink;
    const Package& m_package;
};
