#include <gtest/gtest.h>

#include <windows.h>

#include "framework/FileNameCase.h"

namespace {

typedef WCHAR(WINAPI* UpcaseFunction)(WCHAR);

// The file system's own comparison upper-cases through ntdll; the table must agree with
// it on every unit, or two names could name one file without the rule seeing it.
TEST(FileNameCaseSystemTest, AgreesWithTheSystemsUpcaseOnEveryUnit) {
    UpcaseFunction upcase = (UpcaseFunction)::GetProcAddress(
        ::GetModuleHandleA("ntdll.dll"), "RtlUpcaseUnicodeChar");
    ASSERT_TRUE(upcase != 0);
    int differences = 0;
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        WCHAR system = upcase((WCHAR)c);
        WideChar ours = UnicodeFileNameUpperCase((WideChar)c);
        // And the comparison of names in this build is the system's own.
        EXPECT_EQ((unsigned)system, (unsigned)FileNameUpperCase((WideChar)c));
        if (system != ours && ++differences <= 10)
            ADD_FAILURE() << std::hex << "U+" << c << ": system U+" << (unsigned)system
                          << ", table U+" << (unsigned)ours;
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
