#pragma once
#include <windows.h>

#include "framework/Scoped.h"
#include "runtime/install/Choices.h"
#include "runtime/install/InstallReport.h"
#include "runtime/install/Installation.h"
#include "runtime/reader/Package.h"
#include "runtime/wizard/WizardPage.h"

// The page after Finish: the installation runs on a worker thread while the page shows
// the file being written and a bar over all the bytes to write, and the window stays
// responsive. Cancel asks whether to stop; Yes undoes the files written so far. The
// last steps (shortcuts, registrations, the uninstaller) cannot be cancelled. When the
// work ends, the page says how it went and ends the wizard: with FINISH_ID when it
// installed, IDCANCEL when it was stopped.
class InstallingPage : public WizardPage, private InstallProgress {
public:
    InstallingPage(const Package& package, const Choices& choices, InstallReport& report);
    ~InstallingPage();

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual bool Applies() const { return false; }
    virtual void OnSetActive();
    // Asks; the wizard is never cancelled by it directly: a Yes stops the worker, which
    // rolls back and then ends the wizard.
    virtual bool OnQueryCancel();
    virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

private:
    static DWORD WINAPI Work(void* page);
    // On the worker thread.
    virtual void FileStarted(const String& name, unsigned long long size);
    virtual bool Written(unsigned bytes);
    virtual bool MayFinish();
    // Waits while the question is open, then counts the bytes written; false once it was
    // answered Yes. The last call, finishing, closes the time in which Cancel can stop
    // the run.
    bool MayGoOn(unsigned bytes, bool finishing);
    // Tells the page to show the state, unless it was told and has not yet looked.
    void Notify();

    void ShowProgress();
    void Done();

    Window m_titleText;
    Window m_introText;
    Window m_fileText;
    Window m_progressBar;
    const Package& m_package;
    const Choices& m_choices;
    InstallReport& m_report;
    ScopedHandle m_thread;
    // Set while no question is open.
    ScopedHandle m_answered;

    // Shared by the two threads, under m_lock.
    CRITICAL_SECTION m_lock;
    String m_fileName;
    bool m_nameChanged;
    unsigned long long m_fileStart, m_fileSize, m_fileDone;
    bool m_notified;
    bool m_asking;
    bool m_stop;
    bool m_finishing;
    bool m_installed;
    unsigned m_shift;   // the progress bar counts bytes shifted right by this much
};
