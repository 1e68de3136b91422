#pragma once

// Makes sure the installer can be written at `path`: true when it names an existing entry
// that may be written, or when the folder it lies in exists or could be made (every
// missing folder is created, outermost first). Only the system's own separator counts.
bool PrepareOutputFolder(const char* path);
