#pragma once

// The ZIP structure of a package, checked over its raw bytes before anything reads it as
// an archive: the end record closes the bytes (one disk, no comment); the central
// directory fills exactly the space before it, entry after entry; and every entry's
// local header agrees with its central header in method, flags, CRC, both sizes and the
// name's bytes, with its data ending before the central directory. What minizip would
// otherwise take from the central directory alone (a name, say) so has to agree with what
// lies before each entry's data. Returns the number of entries, or -1 when the bytes are
// not such an archive. Nothing is read outside the `size` bytes.
int CheckArchiveLayout(const unsigned char* bytes, unsigned size);
