#pragma once

// TargetOsMask: one bit per family of Windows versions the installer may run on. The
// builder's check boxes set these bits, the store keeps them as "winver", the installer
// tests the running system's bit against them.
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
unsigned OsBitOfBoxLabel(const char* label);
