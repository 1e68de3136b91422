#include "TargetOsMask.h"

#include "framework/TextPlatform.h"

unsigned OsBitOfVersionCode(int code) {
    switch (code) {
    case 1: case 2: case 3: return OS_BIT_95;
    case 4: case 5: case 6: return OS_BIT_98;
    case 7: return OS_BIT_ME;
    case 101: return OS_BIT_NT35;
    case 102: return OS_BIT_NT4;
    case 103: return OS_BIT_2K;
    case 104: return OS_BIT_XP;
    case 105: return OS_BIT_2K3;
    case 106: return OS_BIT_VISTA;
    }
    return 0;
}

bool IsVersionAllowed(int versionCode, int targetOsMask) {
    return (OsBitOfVersionCode(versionCode) & (unsigned)targetOsMask) != 0;
}

const TargetOsBox kTargetOsBoxes[] = {
    {"95", OS_BIT_95},     {"98", OS_BIT_98}, {"ME", OS_BIT_ME},   {"NT35", OS_BIT_NT35},
    {"NT4", OS_BIT_NT4},   {"2K", OS_BIT_2K}, {"XP", OS_BIT_XP},   {"2K3", OS_BIT_2K3},
    {"Vista", OS_BIT_VISTA},
};
const int kTargetOsBoxCount = sizeof(kTargetOsBoxes) / sizeof(kTargetOsBoxes[0]);

unsigned OsBitOfBoxLabel(const char* label) {
    for (int i = 0; i < kTargetOsBoxCount; ++i)
        if (CompareTextNoCase(label, kTargetOsBoxes[i].label) == 0) return kTargetOsBoxes[i].bit;
    return 0;
}
