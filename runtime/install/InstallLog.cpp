#include "InstallLog.h"

bool InstallLog::Open(const String& path) {
    // Readable while it is written, so that a script can follow it.
    m_file.Attach(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, 0));
    return IsOpen();
}

void InstallLog::Piece::WriteTo(HANDLE file) const {
    DWORD written;
    if (m_narrow) {
        ::WriteFile(file, m_narrow, (DWORD)lstrlenA(m_narrow), &written, 0);
    } else if (m_wide) {
        Utf8Text bytes(*m_wide);
        ::WriteFile(file, bytes.c_str(), (DWORD)bytes.Length(), &written, 0);
    }
}

// A line is its first piece, then the line of the rest.
void InstallLog::Line(Piece text) {
    if (!IsOpen()) return;
    text.WriteTo(m_file);
    Piece("\r\n").WriteTo(m_file);
}

void InstallLog::Line(Piece text, Piece more) {
    if (IsOpen()) text.WriteTo(m_file);
    Line(more);
}

void InstallLog::Line(Piece text, Piece more, Piece end) {
    if (IsOpen()) text.WriteTo(m_file);
    Line(more, end);
}

void InstallLog::Line(Piece text, Piece more, Piece end, Piece last) {
    if (IsOpen()) text.WriteTo(m_file);
    Line(more, end, last);
}
