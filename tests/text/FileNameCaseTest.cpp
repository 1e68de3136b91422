#include <gtest/gtest.h>

#include "framework/FileNameCase.h"

namespace {

struct CaseCase {
    const char* script;
    unsigned lower;
    unsigned upper;   // equal to lower: the unit has no uppercase for file names
};

const CaseCase kCases[] = {
    {"ASCII", 'a', 'A'},
    {"ASCII", 'z', 'Z'},
    {"ASCII digit", '1', '1'},
    {"ASCII upper", 'Q', 'Q'},
    {"Latin-1", 0x00E9, 0x00C9},         // é É
    {"Latin-1", 0x00FC, 0x00DC},         // ü Ü
    {"Latin-1 y diaeresis", 0x00FF, 0x0178},
    {"sharp s", 0x00DF, 0x00DF},         // no simple uppercase
    {"division sign", 0x00F7, 0x00F7},
    {"Latin Extended-A", 0x0101, 0x0100},
    {"Latin Extended-A", 0x017E, 0x017D},
    {"dotless i", 0x0131, 0x0131},       // I lower-cases to i, not to ı
    {"long s", 0x017F, 0x017F},
    {"micro sign", 0x00B5, 0x00B5},
    {"Greek", 0x03C9, 0x03A9},           // ω Ω
    {"Greek tonos", 0x03AC, 0x0386},
    {"Greek final sigma", 0x03C2, 0x03C2},
    {"Cyrillic", 0x044F, 0x042F},        // я Я
    {"Cyrillic", 0x0451, 0x0401},        // ё Ё
    {"Armenian", 0x0561, 0x0531},
    {"Georgian Mkhedruli", 0x10D0, 0x1C90},
    {"Cherokee", 0xAB70, 0x13A0},
    {"Latin Extended Additional", 0x1E01, 0x1E00},
    {"Greek Extended", 0x1F00, 0x1F08},
    {"Greek with ypogegrammeni", 0x1F80, 0x1F88},
    {"Glagolitic", 0x2C30, 0x2C00},
    {"Coptic", 0x2C81, 0x2C80},
    {"Roman numeral", 0x2170, 0x2160},
    {"circled letter", 0x24D0, 0x24B6},
    {"fullwidth", 0xFF41, 0xFF21},
    {"CJK", 0x8AAC, 0x8AAC},
    {"Hiragana", 0x3042, 0x3042},
    {"lead surrogate", 0xD801, 0xD801},  // Deseret and the like stay apart
    {"trail surrogate", 0xDC28, 0xDC28},
    {"last unit", 0xFFFF, 0xFFFF},
    {"first unit", 0x0000, 0x0000},
};

TEST(FileNameCaseTest, UpperCasesEveryScriptAsWindowsComparesNames) {
    for (const CaseCase& c : kCases) {
        EXPECT_EQ((unsigned)UnicodeFileNameUpperCase((WideChar)c.lower), c.upper)
            << c.script << " U+" << std::hex << c.lower;
        // An uppercase letter is its own uppercase.
        EXPECT_EQ((unsigned)UnicodeFileNameUpperCase((WideChar)c.upper), c.upper) << c.script;
    }
}

TEST(FileNameCaseTest, NeverMapsTwoUppercaseUnitsTogether) {
    // Uppercase is a fold: applying it twice changes nothing, and the table covers the
    // whole plane, its first and last runs included.
    int mapped = 0;
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        WideChar upper = UnicodeFileNameUpperCase((WideChar)c);
        ASSERT_EQ(UnicodeFileNameUpperCase(upper), upper) << std::hex << c;
        if (upper != (WideChar)c) ++mapped;
    }
    EXPECT_GT(mapped, 1000);
}

}  // namespace
