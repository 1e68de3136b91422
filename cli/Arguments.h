#pragma once

// The program's arguments after its name, as UTF-8: on POSIX the bytes the system passed;
// on Windows the wide command line converted, since the narrow one holds only what the
// ANSI code page can. The list lives until the program ends.
const char* const* Utf8Arguments(int argc, char** argv, int* count);
