/*
 * Skips the program name by pointing into argv itself, copying nothing.
 */
#include "cli/Arguments.h"

const char* const* Utf8Arguments(int argc, char** argv, int* count) {
    *count = argc > 0 ? argc - 1 : 0;
    return argv + (argc > 0 ? 1 : 0);
}
