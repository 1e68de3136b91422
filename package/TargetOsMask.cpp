#include "TargetOsMask.h"


unsigned OsBitOfVersionCode(int code) {
    switch (code) {
    case WINDOWS_95: case WINDOWS_95_SP1: case WINDOWS_95_OSR2: return OS_BIT_95;
    case WINDOWS_98: case WINDOWS_98_SP1: case WINDOWS_98_SE: return OS_BIT_98;
    case WINDOWS_ME: return OS_BIT_ME;
    case WINDOWS_NT351: return OS_BIT_NT35;
    case WINDOWS_NT4: return OS_BIT_NT4;
    case WINDOWS_2000: return OS_BIT_2K;
    case WINDOWS_XP: return OS_BIT_XP;
    case WINDOWS_2003: return OS_BIT_2K3;
    case WINDOWS_VISTA: return OS_BIT_VISTA;
    case WINDOWS_7: return OS_BIT_7;
    case WINDOWS_8: return OS_BIT_8;
    case WINDOWS_81: return OS_BIT_81;
    case WINDOWS_10: return OS_BIT_10;
    case WINDOWS_11: return OS_BIT_11;
    }
    return 0;
}

bool IsVersionAllowed(int versionCode, int targetOsMask) {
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
