#pragma once
#include "framework/String.h"

// What an installation run could not do, one line per failure, for the completion
// message: the file's name and a short reason.
class InstallReport {
public:
    InstallReport() : m_count(0) {}

    void Add(const String& name, const String& reason) {
        m_text += name;
        m_text += ": ";
        m_text += reason;
        m_text += "\r\n";
        ++m_count;
    }

    bool IsEmpty() const { return m_count == 0; }
    int Count() const { return m_count; }
    // "name: reason" lines, each ended by CR LF.
    const String& GetText() const { return m_text; }

private:
    String m_text;
    int m_count;
};
