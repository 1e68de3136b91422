#include "InstallLog.h"

bool InstallLog::Open(const char* path) {
    // Readable while it is written, so that a script can follow it.
    m_file.Attach(::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, 0));
    return IsOpen();
}

void InstallLog::Write(const char* text) {
    DWORD written;
    if (text) ::WriteFile(m_file, text, (DWORD)lstrlenA(text), &written, 0);
}

void InstallLog::Line(const char* text, const char* more, const char* end,
                      const char* last) {
    if (!IsOpen()) return;
    Write(text);
    Write(more);
    Write(end);
    Write(last);
    Write("\r\n");
}
