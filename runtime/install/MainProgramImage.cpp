#include "runtime/install/PeImage.h"
#include "runtime/reader/PackageReader.h"

namespace {

// Enough for the headers of any image a linker writes.
const unsigned kHeaderBytes = 4096;

}  // namespace

bool PackageReader::IsMainProgram64Bit() {
    if (!m_archive) return false;
    unsigned last = ShippedEntryLimit();
    for (unsigned i = 1; i <= last; ++i) {
        ArchiveEntry entry;
        if (!m_archive->GetEntry((int)i, entry) || !m_exeName.EqualsNoCase(entry.name)) continue;
        unsigned char header[kHeaderBytes];
        unsigned length = sizeof header;
        PeImageFacts image;
        return m_archive->ReadEntryStart(entry.index, header, length) &&
               InspectPeImage(header, length, image) && image.is64Bit;
    }
    return false;
}
