#pragma once
#include <stddef.h>

#include <string>

namespace testfiles {

// `size` bytes that deflate cannot shrink, the same for the same seed on every system.
inline std::string RandomBytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = (char)(state >> 24);
    }
    return bytes;
}

}  // namespace testfiles
