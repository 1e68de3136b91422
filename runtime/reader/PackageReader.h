#pragma once
#include <windows.h>

#include "framework/String.h"
#include "runtime/reader/ArchiveReader.h"
#include "runtime/install/InstallReport.h"

class ProcessFinder;

// The installer's one view of its package: the archive stored in its own executable, the
// values of the configuration record, and what the wizard collects on the way (the
// destination folder and the three shortcut tasks). The installation run, the
// running-program check and COM registration are operations of the same object.
class PackageReader {
public:
    PackageReader();
    ~PackageReader();

    // Finds the package resource, opens the archive where it lies and splits entry 0.
    bool ReadPackage();

    String GetProductName() const { return m_productName; }
    String GetExeName() const { return m_exeName; }
    String GetWebCaption() const { return m_webCaption; }
    String GetWebUrl() const { return m_webUrl; }
    String GetLicenseText() const { return m_licenseText; }
    String GetInfoText() const { return m_infoText; }
    int GetTargetOsMask() const { return m_targetOsMask; }

    void SetDestination(String folder) { m_destination = folder; }
    void SetDesktopShortcut(bool on) { m_desktopShortcut = on ? 1 : 0; }
    void SetStartupShortcut(bool on) { m_startupShortcut = on ? 1 : 0; }
    void SetStartMenuShortcut(bool on) { m_startMenuShortcut = on ? 1 : 0; }

    void CloseArchive();

    // True when one of the product's programs (a shipped ".exe") is running. The
    // program-wide finder, or the one given (tests choose its way of listing).
    bool CheckRunningPrograms();
    bool CheckRunningPrograms(ProcessFinder& finder);

    // Installs into the destination; every failure is recorded in the report and the
    // run goes on.
    void RunInstallation(InstallReport& report);

    static void RegisterComServer(String path);

    // True when the main program (ProductName + ".exe") is shipped as a 64-bit image.
    bool IsMainProgram64Bit();

private:
    PackageReader(const PackageReader&);
    PackageReader& operator=(const PackageReader&);

    void Clear();
    bool ReadConfig();
    // The shipped files are entries 1 to this, as far as the archive holds them.
    unsigned ShippedEntryLimit() const;

    ArchiveReader* m_archive;
    HRSRC m_resourceInfo;
    HGLOBAL m_resourceData;
    const unsigned char* m_packageBytes;
    unsigned m_packageSize;
    String m_destination;
    unsigned m_fileCount;
    String m_productName;
    String m_exeName;
    String m_webCaption;
    String m_webUrl;
    String m_licenseText;
    String m_infoText;
    int m_targetOsMask;
    int m_desktopShortcut;
    int m_startupShortcut;
    int m_startMenuShortcut;
};

// The program-wide reader, constructed during static initialisation.
extern PackageReader g_packageReader;
