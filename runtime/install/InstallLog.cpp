#include "InstallLog.h"

bool InstallLog::Open(const String& path) {
    // Readable while it is written, so that a script can follow it.
    m_file.Attach(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, 0));
    return IsOpen();
}

void InstallLog::Write(const String& text) {
    Utf8Text bytes(text);
    DWORD written;
    if (bytes.Length()) ::WriteFile(m_file, bytes.c_str(), (DWORD)bytes.Length(), &written, 0);
}

void InstallLog::Line(const String& text, const String& more, const String& end,
                      const String& last) {
    if (!IsOpen()) return;
    Write(text);
    Write(more);
    Write(end);
    Write(last);
    Write("\r\n");
}
