#include <gtest/gtest.h>

#include <string>

#include "zlib.h"

namespace {

uLong Adler(uLong start, const std::string& bytes) {
    return adler32(start, (const Bytef*)bytes.data(), (uInt)bytes.size());
}

std::string Ramp(size_t size) {
    std::string bytes(size, 0);
    for (size_t i = 0; i < size; ++i) bytes[i] = (char)((i * 7 + 3) & 0xFF);
    return bytes;
}

// The runtime's small adler32 against Python's zlib.adler32 on the same bytes: a short
// text, runs longer than the 5552 bytes the sums may grow without reduction (all 0xFF is
// the worst case), and a checksum carried from one call into the next.
TEST(Adler32Test, GivesZlibsChecksums) {
    EXPECT_EQ(adler32(0, Z_NULL, 0), 1u);
    EXPECT_EQ(Adler(1, ""), 1u);
    EXPECT_EQ(Adler(1, "Wikipedia"), 0x11E60398u);
    EXPECT_EQ(Adler(1, Ramp(20000)), 0x2800E92Bu);
    EXPECT_EQ(Adler(1, std::string(70000, '\xFF')), 0x2A286E81u);
    std::string ramp = Ramp(20000);
    EXPECT_EQ(Adler(Adler(1, ramp.substr(0, 10000)), ramp.substr(10000)), 0x2800E92Bu);
}

}  // namespace
