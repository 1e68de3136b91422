/*
 * Builds a version line from a file's version resource. FileVersionLine fetches the block,
 * ReadFileVersion finds the two version words in it and FormatFileVersion splits them into four
 * numbers. A failure in either of the first two steps leaves the line empty.
 */
#include "FileVersion.h"

bool ReadFileVersion(const unsigned char* block, unsigned size, DWORD& versionMs,
                     DWORD& versionLs) {
    const unsigned kHeader = 6;
    unsigned offset = kHeader;
    // The key: 16-bit characters up to and including the NUL.
    for (;;) {
        if (offset + 2 > size) return false;
        bool end = block[offset] == 0 && block[offset + 1] == 0;
        offset += 2;
        if (end) break;
    }
    // With the usual key VS_VERSION_INFO the offset is 6 + 32 = 38 here and becomes 40.
    offset = (offset + 3) & ~3u;
    // dwSignature, dwStrucVersion, dwFileVersionMS, dwFileVersionLS.
    if (offset + 16 > size) return false;
    const unsigned char* words = block + offset + 8;
    // Put together byte by byte, low byte first, so the words need no alignment; the cast keeps
    // the top byte from being shifted into a sign bit.
    versionMs = words[0] | (words[1] << 8) | (words[2] << 16) | ((DWORD)words[3] << 24);
    versionLs = words[4] | (words[5] << 8) | (words[6] << 16) | ((DWORD)words[7] << 24);
    return true;
}

String FormatFileVersion(DWORD versionMs, DWORD versionLs) {
    return String::Format("Version %d.%d.%d (build %d)", (int)HIWORD(versionMs),
                          (int)LOWORD(versionMs), (int)HIWORD(versionLs), (int)LOWORD(versionLs));
}

String FileVersionLine(const String& fileName) {
    DWORD handle = 0;
    DWORD size = ::GetFileVersionInfoSizeW(fileName.c_str(), &handle);
    if (size == 0) return String();
    unsigned char* block = new unsigned char[size];
    if (!block) return String();
    String line;
    DWORD versionMs, versionLs;
    if (::GetFileVersionInfoW(fileName.c_str(), 0, size, block) &&
        ReadFileVersion(block, size, versionMs, versionLs))
        line = FormatFileVersion(versionMs, versionLs);
    delete[] block;
    return line;
}
