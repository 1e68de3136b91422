#pragma once
#include "WideChar.h"

// The uppercase of one UTF-16 unit as Windows takes it when it compares file names: the
// simple uppercase mapping of every script, where it goes both ways ("é" and "É", "я" and
// "Я", "ω" and "Ω"; not dotless "ı" and "I"); surrogates and unmapped units stay. The
// table is data in the program, so the result does not depend on the host's locale.
WideChar FileNameUpperCase(WideChar unit);
