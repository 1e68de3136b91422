/*
 * Copies the helper program into a folder named after the test process's id, starts it there, and
 * undoes this in reverse order on destruction.
 */
#include "RunningHelper.h"

RunningHelper::RunningHelper(const char* fileName) : m_started(false) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char name[40];
    wsprintfA(name, "running-helper-%lu", GetCurrentProcessId());
    m_folder = ui::MakeFreshFolder(std::string(temp) + name);
    m_path = ui::CopyProgram(ui::OwnFolder() + "process_test_helper.exe", m_folder, fileName);
    m_started = !m_path.empty() && m_process.Start(m_path);
}

RunningHelper::~RunningHelper() {
    // Ended first: a running program's file cannot be deleted.
    m_process.Kill();
    if (!m_path.empty()) DeleteFileA(m_path.c_str());
    // Only an empty folder can be removed, so the copy has to go first.
    RemoveDirectoryA(m_folder.c_str());
}
