#pragma once
#include "runtime/reader/Package.h"
#include "runtime/wizard/WizardPage.h"

// Shows the license text, when the package has one; the user goes on only after
// accepting it.
class LicensePage : public WizardPage {
public:
    explicit LicensePage(const Package& package);

protected:
    virtual bool Applies() const { return !m_package.GetLicenseText().IsEmpty(); }
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual int OnWizardNext();

private:
    Window m_titleText;
    String m_text;
    const Package& m_package;
};
