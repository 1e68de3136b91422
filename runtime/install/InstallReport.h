#pragma once
#include "framework/String.h"
#include "runtime/install/InstallLog.h"
#include "runtime/install/UninstallRecord.h"

// What an installation run did: what it could not do, one line per failure, for the
// completion message (the file's name and a short reason), and what it wrote, as the
// uninstall record keeps it. With a log, both go into the log as they happen.
class InstallReport {
public:
    InstallReport() : m_count(0), m_log(0) {}

    void SetLog(InstallLog* log) { m_log = log; }
    InstallLog& Log() { return m_log ? *m_log : m_closedLog; }

    void Add(const String& name, const String& reason) {
        m_text += name;
        m_text += ": ";
        m_text += reason;
        m_text += "\r\n";
        ++m_count;
        Log().Line("Failed: ", name, ": ", reason);
    }

    // Something the installation wrote (a RecordKind and its full path), with the line
    // the log gives it.
    void Wrote(char kind, const String& path, const char* logLine) {
        m_record.Add(kind, path);
        Log().Line(logLine, path);
    }

    // Forgets the failures so far (the log keeps them): after a rollback only what could
    // not be undone matters.
    void ClearFailures() {
        m_text.Empty();
        m_count = 0;
    }

    bool IsEmpty() const { return m_count == 0; }
    int Count() const { return m_count; }
    // "name: reason" lines, each ended by CR LF.
    const String& GetText() const { return m_text; }
    UninstallRecord& GetRecord() { return m_record; }

private:
    InstallReport(const InstallReport&);
    InstallReport& operator=(const InstallReport&);

    String m_text;
    int m_count;
    UninstallRecord m_record;
    InstallLog* m_log;
    InstallLog m_closedLog;
};
