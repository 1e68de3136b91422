#include "package/FileNameRule.h"

namespace {

// Names on this system are UTF-8, whose bytes of a character never look like an ASCII
// separator, so no byte leads a double-byte character.
bool NoLeadByte(unsigned char) { return false; }

// Windows upper-cases names to compare them; here only ASCII letters are folded, so two
// names that differ in case beyond ASCII are taken for two files.
String AsciiUpperKey(const char* name) {
    String key;
    for (const char* p = name; *p; ++p)
        key += (*p >= 'a' && *p <= 'z') ? (char)(*p - 'a' + 'A') : *p;
    return key;
}

const NameCodePage kSystemCodePage = {NoLeadByte, AsciiUpperKey};

}  // namespace

const NameCodePage& SystemCodePage() { return kSystemCodePage; }
