#pragma once
#include <stdint.h>
// Little-endian fields and the time conversions of the package and the executable it lives
// in. The writer (builder) and the reader (runtime) both take them from here.

inline unsigned GetLittle16(const unsigned char* p) { return p[0] | (p[1] << 8); }

inline uint32_t GetLittle32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

inline void PutLittle16(unsigned char* out, unsigned value) {
    out[0] = (unsigned char)value;
    out[1] = (unsigned char)(value >> 8);
}

inline void PutLittle32(unsigned char* out, uint32_t value) {
    out[0] = (unsigned char)value;
    out[1] = (unsigned char)(value >> 8);
    out[2] = (unsigned char)(value >> 16);
    out[3] = (unsigned char)(value >> 24);
}

inline uint64_t GetLittle64(const unsigned char* p) {
    return GetLittle32(p) | ((uint64_t)GetLittle32(p + 4) << 32);
}

inline void PutLittle64(unsigned char* out, uint64_t value) {
    PutLittle32(out, (uint32_t)value);
    PutLittle32(out + 4, (uint32_t)(value >> 32));
}

// Windows file times count 100-nanosecond ticks from 1601; package times are whole seconds
// from 1970 (UTC), as the "UT" extra field holds them.
const uint64_t kTicksPerSecond = 10000000;
const uint64_t kSecondsFrom1601To1970 = 11644473600ULL;

inline uint64_t FileTimeTicksFromUnix(uint32_t seconds) {
    return (seconds + kSecondsFrom1601To1970) * kTicksPerSecond;
}

// Times before 1970 become 1970 and times beyond 2106 the last second a field holds.
inline uint32_t UnixTimeFromFileTimeTicks(uint64_t ticks) {
    uint64_t seconds = ticks / kTicksPerSecond;
    if (seconds < kSecondsFrom1601To1970) return 0;
    seconds -= kSecondsFrom1601To1970;
    return seconds > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)seconds;
}

// The DOS date (high word) and time (low word) of a UTC time, computed here rather than by
// the system so that every machine writes the same fields whatever its time zone. Times
// DOS cannot hold become 1 January 1980 or the last day of 2107.
uint32_t DosDateTimeFromUnix(uint32_t seconds);
