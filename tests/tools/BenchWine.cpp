// Times builds and installs under Wine for scripts/bench-build, all in the one prefix this
// program runs in. Reads tasks from TASKS, one per line, fields separated by tabs:
//
//   create LABEL TARNWICK_EXE FOLDER   Create in the real builder, driven through its
//                                      window: started in FOLDER, whose CreateSetup.ini
//                                      holds the project as the last one
//   run LABEL TIMEOUT_MS COMMAND_LINE  a program from its start to its end
//
//   bench_wine RUNS TASKS
//
// Prints, for each task and run, LABEL, a tab and the milliseconds taken, or "failed: "
// and why. A run task's line goes on with two more fields: the program's peak private
// memory and its peak working set, in bytes, as GetProcessMemoryInfo reports them.
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "UiDriver.h"

namespace {

const int kCreate = 1002;

class Clock {
public:
    Clock() {
        ::QueryPerformanceFrequency(&m_frequency);
        ::QueryPerformanceCounter(&m_started);
    }
    double Milliseconds() const {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        return (now.QuadPart - m_started.QuadPart) * 1000.0 / m_frequency.QuadPart;
    }

private:
    LARGE_INTEGER m_frequency, m_started;
};

void Report(const std::string& label, const std::string& outcome) {
    printf("%s\t%s\n", label.c_str(), outcome.c_str());
    fflush(stdout);
}

void ReportTime(const std::string& label, double milliseconds) {
    char text[32];
    snprintf(text, sizeof(text), "%.0f", milliseconds);
    Report(label, text);
}

// The largest figures seen while a program runs. Wine counts as private only the pages
// a process has touched (memory committed and never written is not in it), reports the
// present figure as PeakPagefileUsage too, leaves PrivateUsage unset and reports nothing
// once the process has ended: so the peak is the largest of samples taken while it runs,
// every few milliseconds. Its PeakWorkingSetSize is a true peak.
class MemoryPeak {
public:
    MemoryPeak() : m_private(0), m_workingSet(0) {}
    void Sample(HANDLE process) {
        PROCESS_MEMORY_COUNTERS_EX counters;
        ZeroMemory(&counters, sizeof(counters));
        counters.cb = sizeof(counters);
        if (!::GetProcessMemoryInfo(process, (PROCESS_MEMORY_COUNTERS*)&counters, sizeof(counters)))
            return;
        Raise(m_private, counters.PrivateUsage);
        Raise(m_private, counters.PagefileUsage);
        Raise(m_private, counters.PeakPagefileUsage);
        Raise(m_workingSet, counters.PeakWorkingSetSize);
    }
    std::string Fields() const {
        std::ostringstream text;
        text << "\t" << m_private << "\t" << m_workingSet;
        return text.str();
    }

private:
    static void Raise(SIZE_T& peak, SIZE_T value) {
        if (value > peak) peak = value;
    }
    SIZE_T m_private, m_workingSet;
};

const DWORD kSampleMilliseconds = 5;

// Waits for the process to end, sampling its memory; false when the timeout came first.
bool WaitSampling(HANDLE process, DWORD timeout, MemoryPeak& peak) {
    DWORD start = ::GetTickCount();
    for (;;) {
        peak.Sample(process);
        if (::WaitForSingleObject(process, kSampleMilliseconds) == WAIT_OBJECT_0) break;
        if (::GetTickCount() - start > timeout) return false;
    }
    peak.Sample(process);
    return true;
}

// The builder's message box, polled finely: the figure is the build's, not the poll's.
HWND WaitForMessage(DWORD processId) {
    DWORD start = ::GetTickCount();
    for (;;) {
        HWND box = ui::FindMessageBox(processId);
        if (box || ::GetTickCount() - start > 10 * ui::kTimeout) return box;
        ::Sleep(2);
    }
}

// One Create in a builder started for it. A fresh builder each time: under Wine a Create
// pressed within two seconds of closing the previous message box waits out the rest of
// them, in the builder of today as well, which would time Wine rather than the build.
std::string CreateOnce(const std::string& builderPath, const std::string& folder,
                       double* milliseconds) {
    ui::Process builder;
    if (!builder.Start(builderPath, folder)) return "no builder";
    HWND dialog = ui::WaitForTopWindow(builder.Id(), "Create Setup", "#32770");
    if (!dialog) return "no dialog";
    Clock clock;
    ui::Click(ui::Item(dialog, kCreate));
    HWND box = WaitForMessage(builder.Id());
    *milliseconds = clock.Milliseconds();
    ui::MessageBoxView view;
    if (!box || !ui::WaitForMessageBox(builder.Id(), view)) return "no message";
    if (view.text.find("successfully created") == std::string::npos) return view.text;
    ui::AnswerMessageBox(box, IDOK);
    ui::Click(ui::Item(dialog, IDCANCEL));
    return builder.WaitForExit() ? "" : "the builder did not end";
}

void TimeCreate(const std::string& label, const std::string& builderPath, std::string folder,
                int runs) {
    if (folder.empty() || folder[folder.size() - 1] != '\\') folder += '\\';
    std::string exe = ui::CopyProgram(builderPath, folder, "Tarnwick.exe");
    if (exe.empty()) return Report(label, "failed: cannot copy the builder");
    for (int run = 0; run < runs; ++run) {
        double taken = 0;
        std::string failure = CreateOnce(exe, folder, &taken);
        if (!failure.empty()) return Report(label, "failed: " + failure);
        ReportTime(label, taken);
    }
}

void TimeRun(const std::string& label, DWORD timeout, std::string commandLine, int runs) {
    for (int run = 0; run < runs; ++run) {
        STARTUPINFOA startup = {sizeof(startup)};
        PROCESS_INFORMATION process;
        Clock clock;
        if (!::CreateProcessA(0, &commandLine[0], 0, 0, FALSE, 0, 0, 0, &startup, &process))
            return Report(label, "failed: cannot start");
        MemoryPeak peak;
        bool ended = WaitSampling(process.hProcess, timeout, peak);
        double taken = clock.Milliseconds();
        DWORD code = 1;
        if (!ended) ::TerminateProcess(process.hProcess, 1);
        else ::GetExitCodeProcess(process.hProcess, &code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        if (!ended) return Report(label, "failed: still running");
        if (code != 0) {
            std::ostringstream text;
            text << "failed: exit code " << code;
            return Report(label, text.str());
        }
        char text[32];
        snprintf(text, sizeof(text), "%.0f", taken);
        Report(label, text + peak.Fields());
    }
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type start = 0, tab;
    while ((tab = line.find('\t', start)) != std::string::npos) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

}  // namespace

int main(int argc, char** argv) {
    std::string tasks;
    int runs = argc == 3 ? atoi(argv[1]) : 0;
    if (runs < 1 || !ui::ReadFileBytes(argv[2], tasks)) {
        fprintf(stderr, "usage: bench_wine RUNS TASKS\n");
        return 2;
    }
    std::istringstream lines(tasks);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[line.size() - 1] == '\r') line.erase(line.size() - 1);
        std::vector<std::string> f = Fields(line);
        if (f.size() == 4 && f[0] == "create") TimeCreate(f[1], f[2], f[3], runs);
        else if (f.size() == 4 && f[0] == "run") TimeRun(f[1], (DWORD)atoi(f[2].c_str()), f[3], runs);
        else if (!line.empty()) Report(line, "failed: not a task");
    }
    return 0;
}
