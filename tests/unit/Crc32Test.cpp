#include <gtest/gtest.h>

#include <string>

#include "runtime/reader/Crc32.h"

namespace {

uint32_t Crc(uint32_t start, const std::string& bytes, size_t from = 0) {
    return Crc32(start, (const unsigned char*)bytes.data() + from,
                 (uint32_t)(bytes.size() - from));
}

std::string Ramp(size_t size) {
    std::string bytes(size, 0);
    for (size_t i = 0; i < size; ++i) bytes[i] = (char)((i * 7 + 3) & 0xFF);
    return bytes;
}

// The package reader's CRC-32, four bytes a step, against Python's zlib.crc32 on the same bytes:
// lengths that are and are not a multiple of four, a start off the four-byte boundary,
// all bits set, and a CRC carried from one call into the next at an odd length.
TEST(Crc32Test, GivesZlibsChecksums) {
    EXPECT_EQ(Crc(0, ""), 0u);
    EXPECT_EQ(Crc(0, "abc"), 0x352441C2u);
    EXPECT_EQ(Crc(0, "123456789"), 0xCBF43926u);
    std::string ramp = Ramp(20003);
    EXPECT_EQ(Crc(0, ramp), 0x72935939u);
    EXPECT_EQ(Crc(0, ramp, 1), 0x685CC1D1u);
    EXPECT_EQ(Crc(0, std::string(70001, '\xFF')), 0x1F551044u);
    EXPECT_EQ(Crc(Crc(0, ramp.substr(0, 9999)), ramp.substr(9999)), 0x72935939u);
}

}  // namespace
