/*
 * Turns version codes and box labels into single mask bits, with 0 for no match, and tests a
 * version's bit against a mask. The label table and the code mapping use the same bits, so a mask
 * built from labels can be tested against a version code.
 */
#include "TargetOsMask.h"

// The NT versions' codes and bits both run in order, one bit per code: a shift, where a
// switch would become a table of a code's every value up to 111.
static_assert(WINDOWS_11 - WINDOWS_NT351 == 10 && OS_BIT_11 == OS_BIT_NT35 << 10 &&
              OS_BIT_NT4 == OS_BIT_NT35 << 1 && OS_BIT_2K == OS_BIT_NT35 << 2 &&
              OS_BIT_XP == OS_BIT_NT35 << 3 && OS_BIT_2K3 == OS_BIT_NT35 << 4 &&
              OS_BIT_VISTA == OS_BIT_NT35 << 5 && OS_BIT_7 == OS_BIT_NT35 << 6 &&
              OS_BIT_8 == OS_BIT_NT35 << 7 && OS_BIT_81 == OS_BIT_NT35 << 8 &&
              OS_BIT_10 == OS_BIT_NT35 << 9 && WINDOWS_10 == WINDOWS_NT351 + 9,
              "one bit per NT version, in the codes' order");

unsigned OsBitOfVersionCode(int code) {
    // WINDOWS_7 is 107, so 0x10 shifted left by 6 gives 0x400.
    if (code >= WINDOWS_NT351 && code <= WINDOWS_11)
        return (unsigned)OS_BIT_NT35 << (code - WINDOWS_NT351);
    // Releases of one family share a bit: codes 1 to 3 all give 0x001.
    if (code >= WINDOWS_95 && code <= WINDOWS_95_OSR2) return OS_BIT_95;
    if (code >= WINDOWS_98 && code <= WINDOWS_98_SE) return OS_BIT_98;
    // Codes outside the ranges, such as WINDOWS_CE (201), end here with 0.
    return code == WINDOWS_ME ? OS_BIT_ME : 0;
}

bool IsVersionAllowed(int versionCode, int targetOsMask) {
    // A version without a bit gives 0 here, so even a mask of all ones refuses it.
    return (OsBitOfVersionCode(versionCode) & (unsigned)targetOsMask) != 0;
}

const TargetOsBox kTargetOsBoxes[] = {
    {"95", OS_BIT_95},     {"98", OS_BIT_98}, {"ME", OS_BIT_ME},   {"NT35", OS_BIT_NT35},
    {"NT4", OS_BIT_NT4},   {"2K", OS_BIT_2K}, {"XP", OS_BIT_XP},   {"2K3", OS_BIT_2K3},
    {"Vista", OS_BIT_VISTA}, {"7", OS_BIT_7},  {"8", OS_BIT_8},     {"8.1", OS_BIT_81},
    {"10", OS_BIT_10},     {"11", OS_BIT_11},
};
const int kTargetOsBoxCount = sizeof(kTargetOsBoxes) / sizeof(kTargetOsBoxes[0]);

unsigned OsBitOfBoxLabel(const String& label) {
    for (int i = 0; i < kTargetOsBoxCount; ++i)
        if (label.EqualsNoCase(kTargetOsBoxes[i].label)) return kTargetOsBoxes[i].bit;
    return 0;
}
