#include "About.h"

#include "FileVersion.h"

void CAbout::DoDataExchange(DataExchange& dx) { dx.Control(IDC_ABOUT_VERSION, m_version); }

bool CAbout::OnInitDialog() {
    Dialog::OnInitDialog();
    // A bare name: the platform looks in the builder's own folder first. A builder
    // renamed to something else shows no version.
    m_version.SetText(FileVersionLine("Tarnwick.exe"));
    return true;
}
