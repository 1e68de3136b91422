#pragma once
#include <windows.h>
#include <string>

#include "Process.h"

// The process tests' helper (process_test_helper.exe, beside the test program), copied
// into a fresh folder of its own under the given file name and started from there, as a
// shipped program would be. Ended, and its copy removed, when the object goes.
class RunningHelper {
public:
    explicit RunningHelper(const char* fileName);
    ~RunningHelper();

    bool IsStarted() const { return m_started; }
    DWORD Id() const { return m_process.Id(); }
    HANDLE Handle() const { return m_process.Handle(); }

private:
    RunningHelper(const RunningHelper&);
    RunningHelper& operator=(const RunningHelper&);

    std::string m_folder;
    std::string m_path;
    ui::Process m_process;
    bool m_started;
};
