#pragma once
#include <stdint.h>

// The CRC-32 of ZIP entries (zlib's crc32: start at 0, carry the result into the next
// call), four bytes a step through four tables that the first call computes: at a third of
// the code of zlib's braided crc32.c and about its speed (1.1 s per GiB under Wine here,
// zlib's 1.0 s, byte by byte 3.0 s).
uint32_t Crc32(uint32_t crc, const unsigned char* bytes, uint32_t length);
