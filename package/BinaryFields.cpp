/*
 * Packs Unix seconds into a DOS date and time in UTC, splitting them into whole days and a rest.
 */
#include "BinaryFields.h"

uint32_t DosDateTimeFromUnix(uint32_t seconds) {
    const uint32_t firstDosSecond = 315532800;   // 1980-01-01 00:00:00 UTC
    // DOS years count from 1980, so earlier times become 1980-01-01 00:00, 0x00210000.
    if (seconds < firstDosSecond) return (1 << 5 | 1) << 16;
    uint32_t days = seconds / 86400, rest = seconds % 86400;
    // Civil date from days since 1970 (Howard Hinnant's algorithm, for days >= 0).
    uint32_t z = days + 719468;
    uint32_t era = z / 146097, dayOfEra = z - era * 146097;
    uint32_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    uint32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Years here start in March, putting the leap day last: for 2000-02-29 dayOfYear is 365 and mp
    // 11.
    uint32_t mp = (5 * dayOfYear + 2) / 153;
    uint32_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    uint32_t month = mp < 10 ? mp + 3 : mp - 9;
    uint32_t year = yearOfEra + era * 400 + (month <= 2);
    if (year > 2107) return (uint32_t)(127 << 9 | 12 << 5 | 31) << 16 | (23 << 11 | 59 << 5 | 29);
    uint32_t date = (year - 1980) << 9 | month << 5 | day;
    // Five bits hold the seconds halved: 59 becomes 29.
    uint32_t clock = (rest / 3600) << 11 | (rest / 60 % 60) << 5 | (rest % 60) / 2;
    return date << 16 | clock;
}
