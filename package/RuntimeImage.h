#pragma once

// The installer runtime every installer starts from, byte for byte: the resource
// IDR_EXE/130 of the resource module on Windows, an image linked into the program on
// POSIX. False when the program carries none.
bool FindRuntimeImage(const unsigned char** bytes, unsigned* size);
