#include "Crc32.h"

#include <string.h>

namespace {

enum { CRC_POLYNOMIAL = 0xEDB88320 };

// tables[k][n]: the CRC of byte n followed by k zero bytes. Zero-initialised, so they
// take no room in the image; tables[0][1] is never 0 once they are made.
uint32_t g_tables[4][256];

void MakeTables() {
    for (unsigned n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = c & 1 ? CRC_POLYNOMIAL ^ (c >> 1) : c >> 1;
        g_tables[0][n] = c;
    }
    for (unsigned n = 0; n < 256; ++n)
        for (int k = 1; k < 4; ++k)
            g_tables[k][n] = g_tables[0][g_tables[k - 1][n] & 0xFF] ^ (g_tables[k - 1][n] >> 8);
}

}  // namespace

uint32_t Crc32(uint32_t crc, const unsigned char* bytes, uint32_t length) {
    if (!g_tables[0][1]) MakeTables();
    uint32_t c = ~crc;
    for (; length >= 4; bytes += 4, length -= 4) {
        uint32_t word;
        memcpy(&word, bytes, 4);   // little-endian, as every system the runtime runs on
        c ^= word;
        c = g_tables[3][c & 0xFF] ^ g_tables[2][(c >> 8) & 0xFF] ^
            g_tables[1][(c >> 16) & 0xFF] ^ g_tables[0][c >> 24];
    }
    while (length--) c = g_tables[0][(c ^ *bytes++) & 0xFF] ^ (c >> 8);
    return ~c;
}
