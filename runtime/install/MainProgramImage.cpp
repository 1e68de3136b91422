/*
 * Tells a 64-bit main program from a 32-bit one by reading just its first bytes from the package,
 * before anything is installed.
 */
#include "runtime/install/MainProgramImage.h"

#include "runtime/install/PeImage.h"
#include "runtime/reader/Package.h"

namespace {

// Enough for the headers of any image a linker writes.
const unsigned kHeaderBytes = 4096;

}  // namespace

bool IsMainProgram64Bit(const Package& package) {
    for (unsigned i = 0; i < package.GetFileCount(); ++i) {
        if (!package.GetExeName().EqualsNoCase(package.GetFile(i).name)) continue;
        unsigned char header[kHeaderBytes];
        unsigned length = sizeof header;
        PeImageFacts image;
        // The export table may lie beyond these bytes, but InspectPeImage settles is64Bit before
        // it looks there.
        return package.ReadFileStart(i, header, length) &&
               InspectPeImage(header, length, image) && image.is64Bit;
    }
    return false;
}
