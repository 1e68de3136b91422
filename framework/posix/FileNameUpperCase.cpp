/*
 * Uppercases one unit through UnicodeFileNameUpperCase, without asking the system.
 */
#include "framework/FileNameCase.h"

WideChar FileNameUpperCase(WideChar unit) { return UnicodeFileNameUpperCase(unit); }
