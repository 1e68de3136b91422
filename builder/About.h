#pragma once
#include "builder/BuilderIds.h"
#include "framework/Dialog.h"
#include "framework/Edit.h"

// The About box: the product's title, its version read from Tarnwick.exe's version
// resource, and the acknowledgements.
class CAbout : public Dialog {
public:
    enum { IDD = IDD_ABOUT };

    explicit CAbout(HWND parent = 0) : Dialog(IDD, parent) {}

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);

private:
    Edit m_version;
};
