#pragma once
#include <stdio.h>

#include "framework/String.h"
#include "framework/StringList.h"

class ArchiveWriter;

// Turns one project's settings into an installer: the runtime image carried as the
// builder's own resource, with the package archive added to it as a resource. Build shows
// its own failure messages and returns whether the installer was written.
class PackageBuilder {
public:
    PackageBuilder();
    ~PackageBuilder();

    void ClearFiles();
    void SetProjectName(String name);
    void AddFile(String path);
    void SetWebCaption(String caption);
    void SetWebUrl(String url);
    // Replace the text with the file's content up to its first NUL; empty when the file
    // is missing, unreadable or empty.
    void LoadLicenseText(String path);
    void LoadInfoText(String path);
    void SetTargetOsMask(int mask);
    void SetOutputPath(String path);
    // Threads that compress the input files at once; 0, as a new builder has it, means
    // one per processor. The installer's bytes are the same for any number.
    void SetWorkerCount(unsigned count);

    bool Build();

private:
    PackageBuilder(const PackageBuilder&);
    PackageBuilder& operator=(const PackageBuilder&);

    bool AddConfigEntry();
    bool AddInputFiles();
    bool OpenOutputFile();
    bool WriteRuntimeImage();
    bool StorePackageResource();
    void CloseArchive();

    StringList m_files;
    String m_productName;
    String m_webCaption;
    String m_webUrl;
    int m_targetOsMask;
    String m_outputPath;
    String m_licenseText;
    String m_infoText;
    unsigned m_workerCount;
    ArchiveWriter* m_archive;
    FILE* m_output;
    bool m_outputCreated;   // the output was opened: a failure now removes it
    const unsigned char* m_packageBytes;
    unsigned m_packageSize;
};
