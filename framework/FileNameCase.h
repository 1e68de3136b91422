#pragma once
#include "WideChar.h"

// The uppercase of one UTF-16 unit as Windows takes it when it compares file names: the
// simple uppercase mapping of every script, where it goes both ways ("é" and "É", "я" and
// "Я", "ω" and "Ω"; not dotless "ı" and "I"); surrogates and unmapped units stay.
// On Windows the system's own upcase table, the one its file systems compare with; in the
// native build the table below, so that the result does not depend on the host's locale.
WideChar FileNameUpperCase(WideChar unit);

// The same from a table generated from the Unicode data (scripts/make-file-name-case-table),
// which agrees with the upcase table of Wine on every unit.
WideChar UnicodeFileNameUpperCase(WideChar unit);
