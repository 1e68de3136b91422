/* zlib's inflate names adler32() for zlib-wrapped streams; the package reader inflates only
   raw deflate data, so the checksum is never computed in the installer. This plain loop
   stands in for zlib's unrolled adler32.c, which is a dozen times its size, and gives the
   same results. */
#include "zlib.h"

enum { ADLER_BASE = 65521, ADLER_BLOCK = 5552 };  /* the longest run without an overflow */

uLong ZEXPORT adler32(uLong adler, const Bytef* buf, uInt len) {
    unsigned long a = adler & 0xFFFF, b = (adler >> 16) & 0xFFFF;
    if (!buf) return 1;
    while (len) {
        uInt run = len < ADLER_BLOCK ? len : ADLER_BLOCK;
        len -= run;
        while (run--) {
            a += *buf++;
            b += a;
        }
        a %= ADLER_BASE;
        b %= ADLER_BASE;
    }
    return (b << 16) | a;
}
