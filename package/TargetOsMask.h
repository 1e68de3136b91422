#pragma once
#include "framework/String.h"

// The codes of the Windows versions the runtime's version detection names. The detection
// gives them, the bit table below maps them: one list for both.
enum WindowsVersionCode {
    WINDOWS_UNKNOWN = 0,
    WINDOWS_95 = 1,
    WINDOWS_95_SP1 = 2,
    WINDOWS_95_OSR2 = 3,
    WINDOWS_98 = 4,
    WINDOWS_98_SP1 = 5,
    WINDOWS_98_SE = 6,
    WINDOWS_ME = 7,
    WINDOWS_NT351 = 101,
    WINDOWS_NT4 = 102,
    WINDOWS_2000 = 103,
    WINDOWS_XP = 104,
    WINDOWS_2003 = 105,
    WINDOWS_VISTA = 106,
    WINDOWS_7 = 107,
    WINDOWS_8 = 108,
    WINDOWS_81 = 109,
    WINDOWS_10 = 110,
    WINDOWS_11 = 111,
    WINDOWS_CE = 201,
};

// TargetOsMask: one bit per family of Windows versions the installer may run on. The
// builder's check boxes set these bits, the store keeps them as "winver", the installer
// tests the running system's bit against them. The bits from 0x400 on came later: a
// package written before them allows exactly what it did.
enum TargetOsBit {
    OS_BIT_95 = 0x001,
    OS_BIT_98 = 0x002,
    OS_BIT_ME = 0x004,
    // 0x008 has no meaning.
    OS_BIT_NT35 = 0x010,
    OS_BIT_NT4 = 0x020,
    OS_BIT_2K = 0x040,
    OS_BIT_XP = 0x080,
    OS_BIT_2K3 = 0x100,
    OS_BIT_VISTA = 0x200,
    OS_BIT_7 = 0x400,
    OS_BIT_8 = 0x800,
    OS_BIT_81 = 0x1000,
    OS_BIT_10 = 0x2000,
    OS_BIT_11 = 0x4000,
};

// The bit of a Windows version code (as the runtime's version detection gives it), or 0
// for a version that no bit allows (Windows CE, unknown versions).
unsigned OsBitOfVersionCode(int versionCode);

// True when the mask allows the version: a version without a bit is never allowed.
bool IsVersionAllowed(int versionCode, int targetOsMask);

// The labels of the builder's version boxes with their bits, in the order of the bits.
struct TargetOsBox {
    const char* label;
    unsigned bit;
};
extern const TargetOsBox kTargetOsBoxes[];
extern const int kTargetOsBoxCount;

// The bit of a box label, compared without regard to case ("xp", "Vista"); 0 for none.
unsigned OsBitOfBoxLabel(const String& label);
