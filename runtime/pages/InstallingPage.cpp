/*
 * Runs Install on a worker thread and shows its progress in the window. The worker reports through
 * FileStarted, Written and MayFinish, which change the counters under m_lock and post a message;
 * ShowProgress takes a snapshot of them on the window's thread. While OnQueryCancel has its
 * question open, the m_answered event is reset and the worker waits at its next Written or
 * MayFinish, where m_stop gives it the answer. The last message leads to Done, which waits for the
 * thread to end before it reads the result.
 */
#include "InstallingPage.h"

#include <commctrl.h>

#include "framework/MessageBox.h"
#include "runtime/RuntimeIds.h"
#include "runtime/wizard/WizardDialog.h"

namespace {

// Posted by the worker: the state changed; the work is over.
enum { WM_INSTALL_PROGRESS = WM_APP + 1, WM_INSTALL_DONE = WM_APP + 2 };

// Owns the lock for one block.
class Locked {
public:
    explicit Locked(CRITICAL_SECTION& lock) : m_lock(lock) { ::EnterCriticalSection(&m_lock); }
    ~Locked() { ::LeaveCriticalSection(&m_lock); }
private:
    // Not copyable: a copy would leave the critical section a second time.
    Locked(const Locked&);
    Locked& operator=(const Locked&);
    CRITICAL_SECTION& m_lock;
};

}  // namespace

// The event is manual-reset and starts out set, so the worker passes it freely until a question
// resets it.
InstallingPage::InstallingPage(const Package& package, const Choices& choices,
                               InstallReport& report)
    : WizardPage(INSTALLING_PAGE_ID), m_package(package), m_choices(choices), m_report(report),
      m_answered(::CreateEventW(0, TRUE, TRUE, 0)), m_nameChanged(false), m_fileStart(0),
      m_fileSize(0), m_fileDone(0), m_notified(false), m_asking(false), m_stop(false),
      m_finishing(false), m_installed(false), m_shift(0) {
    ::InitializeCriticalSection(&m_lock);
}

InstallingPage::~InstallingPage() {
    // The worker uses the page until it ends.
    if (m_thread.IsSet()) ::WaitForSingleObject(m_thread, INFINITE);
    ::DeleteCriticalSection(&m_lock);
}

void InstallingPage::DoDataExchange(DataExchange& dx) {
    dx.Control(IDC_PAGE_TITLE, m_titleText);
    dx.Control(IDC_INSTALLING_INTRO, m_introText);
    dx.Control(IDC_INSTALLING_FILE, m_fileText);
    dx.Control(IDC_INSTALLING_PROGRESS, m_progressBar);
}

bool InstallingPage::OnInitDialog() {
    WizardPage::OnInitDialog();
    m_introText.SetText(String::Format("Please wait while Setup installs %s on your computer.",
                                       m_package.GetProductName().c_str()));
    // The range is the bytes to write, halved until it fits the control's int.
    unsigned long long total = m_package.GetInstalledSize();
    // For 5,000,000,000 bytes the loop halves twice, to 1,250,000,000, and m_shift becomes 2;
    // ShowProgress shifts its position by the same amount.
    while (total >> 31) {
        total >>= 1;
        ++m_shift;
    }
    m_progressBar.Send(PBM_SETRANGE32, 0, (LPARAM)total);
    SetTitleFont();
    return true;
}

void InstallingPage::OnSetActive() {
    // While the handle is set, another activation must not start a second installation.
    if (m_thread.IsSet()) return;
    m_thread.Attach(::CreateThread(0, 0, Work, this, 0, 0));
    // Without a thread the work runs here, and the window waits for it.
    if (!m_thread.IsSet()) Work(this);
}

DWORD WINAPI InstallingPage::Work(void* parameter) {
    InstallingPage& page = *(InstallingPage*)parameter;
    // Written without the lock: Done reads it only after the message below and the end of the
    // thread.
    page.m_installed = Install(page.m_package, page.m_choices, page.m_report, &page);
    ::PostMessageW(page.GetSafeHwnd(), WM_INSTALL_DONE, 0, 0);
    return 0;
}

// Callers hold m_lock. At most one progress message is pending, however many blocks are written;
// ShowProgress clears the flag in the same locked block as its snapshot, so a later change posts
// anew.
void InstallingPage::Notify() {
    if (m_notified) return;
    m_notified = true;
    ::PostMessageW(GetSafeHwnd(), WM_INSTALL_PROGRESS, 0, 0);
}

void InstallingPage::FileStarted(const String& name, unsigned long long size) {
    Locked locked(m_lock);
    // Adds the whole size of the file before, not the bytes counted for it. With files of 300 and
    // 200 bytes the start goes 0, 300, and MayFinish's empty file brings it to 500.
    m_fileStart += m_fileSize;
    m_fileSize = size;
    m_fileDone = 0;
    m_fileName = name;
    m_nameChanged = true;
    Notify();
}

bool InstallingPage::Written(unsigned bytes) { return MayGoOn(bytes, false); }

// The last file's bytes count as done, and no file is being written any more.
bool InstallingPage::MayFinish() {
    FileStarted(String(), 0);
    return MayGoOn(0, true);
}

bool InstallingPage::MayGoOn(unsigned bytes, bool finishing) {
    for (;;) {
        ::WaitForSingleObject(m_answered, INFINITE);
        Locked locked(m_lock);
        // A question may open between the wait and the lock, so the flag is checked again under
        // the lock; continue releases the lock before waiting anew.
        if (m_asking) continue;
        m_fileDone += bytes;
        // Decided under the lock: either a Yes came first and the run stops, or OnQueryCancel
        // finds m_finishing set and no longer asks.
        if (finishing && !m_stop) m_finishing = true;
        Notify();
        return !m_stop;
    }
}

void InstallingPage::ShowProgress() {
    String name;
    bool nameChanged, finishing;
    unsigned long long done;
    {
        Locked locked(m_lock);
        m_notified = false;
        nameChanged = m_nameChanged;
        m_nameChanged = false;
        if (nameChanged) name = m_fileName;
        // Capped at the announced size, so a file that yields more bytes does not push the bar
        // into the next file's share.
        done = m_fileStart + (m_fileDone < m_fileSize ? m_fileDone : m_fileSize);
        finishing = m_finishing;
    }
    // The controls are updated after the lock is released, so the worker is not held up by them.
    m_progressBar.Send(PBM_SETPOS, (WPARAM)(done >> m_shift));
    if (nameChanged) m_fileText.SetText(name);
    // The last steps are not undone, so they cannot be cancelled.
    if (finishing) m_wizard->EnableItem(IDCANCEL, false);
}

bool InstallingPage::OnQueryCancel() {
    {
        Locked locked(m_lock);
        // The message box handles messages while it is open, so m_asking also turns away a second
        // Cancel during the question.
        if (m_finishing || m_stop || m_asking) return false;
        m_asking = true;
        ::ResetEvent(m_answered);
    }
    bool stop = ShowMessage(String::Format("Stop installing %s?",
                                           m_package.GetProductName().c_str()),
                            MB_YESNO | MB_ICONQUESTION) == IDYES;
    {
        // Both flags change before the event is set, so the released worker finds the question
        // closed and the answer in place.
        Locked locked(m_lock);
        m_asking = false;
        m_stop = stop;
    }
    ::SetEvent(m_answered);
    if (stop) m_wizard->EnableItem(IDCANCEL, false);
    return false;
}

void InstallingPage::Done() {
    // The message is posted just before the thread returns; after this wait the result and the
    // report no longer change.
    if (m_thread.IsSet()) ::WaitForSingleObject(m_thread, INFINITE);
    m_thread.Close();
    ShowProgress();
    // How it ended; a report that is not empty says what is left undone.
    bool clean = m_report.IsEmpty();
    const char* outcome;
    if (!m_installed)
        outcome = clean ? " has been cancelled. Nothing was installed."
                        : " has been cancelled, but these could not be undone:";
    else
        outcome = clean ? " has been successfully completed."
                        : " did not complete. These could not be installed:";
    String text = "Installation of " + m_package.GetProductName();
    text += outcome;
    if (!clean) {
        text += "\r\n\r\n";
        text += m_report.GetText();
    }
    ShowMessage(text, MB_OK);
    m_wizard->EndDialog(m_installed ? (INT_PTR)WizardDialog::FINISH_ID : IDCANCEL);
}

INT_PTR InstallingPage::OnMessage(UINT message, WPARAM, LPARAM, bool& handled) {
    if (message == WM_INSTALL_PROGRESS) ShowProgress();
    else if (message == WM_INSTALL_DONE) Done();
    else return 0;
    handled = true;
    return 0;
}
