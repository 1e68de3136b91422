#include "FileNameCase.h"

namespace {

struct CaseRun {
    unsigned short first;
    unsigned short count;   // bit 15: the run maps every second unit
    unsigned short delta;   // added modulo 0x10000
};

const CaseRun kRuns[] = {
#include "FileNameCaseTable.inc"
};

}  // namespace

WideChar UnicodeFileNameUpperCase(WideChar unit) {
    unsigned c = (unsigned)unit & 0xFFFF;
    // The last run that starts at or before c.
    int low = 0, high = (int)(sizeof kRuns / sizeof kRuns[0]) - 1, found = -1;
    while (low <= high) {
        int middle = (low + high) / 2;
        if (kRuns[middle].first <= c) { found = middle; low = middle + 1; }
        else high = middle - 1;
    }
    if (found < 0) return unit;
    const CaseRun& run = kRuns[found];
    unsigned step = run.count & 0x8000 ? 2 : 1;
    unsigned offset = c - run.first;
    if (offset % step || offset / step >= (run.count & 0x7FFFu)) return unit;
    return (WideChar)((c + run.delta) & 0xFFFF);
}
