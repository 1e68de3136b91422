#include "package/RuntimeImage.h"

// Defined by RuntimeImageData.S, which includes the runtime executable's bytes.
extern "C" const unsigned char tarnwick_runtime_image[];
extern "C" const unsigned char tarnwick_runtime_image_end[];

bool FindRuntimeImage(const unsigned char** bytes, unsigned* size) {
    unsigned length = (unsigned)(tarnwick_runtime_image_end - tarnwick_runtime_image);
    if (length == 0) return false;
    *bytes = tarnwick_runtime_image;
    *size = length;
    return true;
}
