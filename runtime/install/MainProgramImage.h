#pragma once

class Package;

// True when the package's main program (ProductName + ".exe") is a 64-bit image.
bool IsMainProgram64Bit(const Package& package);
