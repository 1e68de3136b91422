#pragma once
#include "builder/BuilderIds.h"
#include "framework/Dialog.h"
#include "package/PackageBuilder.h"

class BackgroundBuild;

// Create's build on a thread of its own while `owner` stays responsive but takes no input.
// A build that lasts longer than a moment gets the small modal window "Creating the
// installer": the output path, files and bytes done, a progress bar and Cancel.
BuildResult BuildWithProgress(HWND owner, PackageBuilder& builder, const String& outputPath);

class BuildProgressDialog : public Dialog {
public:
    enum { IDD = IDD_BUILD_PROGRESS };

    BuildProgressDialog(HWND parent, BackgroundBuild& build, const String& outputPath)
        : Dialog(IDD, parent), m_build(build), m_outputPath(outputPath) {}

protected:
    virtual bool OnInitDialog();
    virtual void OnCancel();
    virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

private:
    // Shows the progress; ends the window once the build has ended.
    void Update();

    BackgroundBuild& m_build;
    String m_outputPath;
};
