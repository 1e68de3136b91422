"""Reading an installer's package with readers we did not write, for the check scripts:
pefile for the resource that holds it, zipfile for stored and deflated entries, Python's
lzma (liblzma) for .xz entries (method 95), which zipfile does not know."""
import lzma
import struct

import pefile

XZ_METHOD = 95


def installer_package(path):
    """The package bytes of the installer at `path`: its IDR_EXE resource."""
    pe = pefile.PE(path)
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.name is not None and str(kind.name) == "IDR_EXE":
            data = kind.directory.entries[0].directory.entries[0].data.struct
            return pe.get_data(data.OffsetToData, data.Size)
    raise AssertionError("no package in " + path)


def raw_data(package, info):
    """The entry's data as it lies in the package, after its local header."""
    name_length, extra_length = struct.unpack_from("<HH", package, info.header_offset + 26)
    start = info.header_offset + 30 + name_length + extra_length
    return package[start:start + info.compress_size]


def content(archive, package, info):
    """The entry's bytes: `archive` is the zipfile.ZipFile over the `package` bytes."""
    if info.compress_type != XZ_METHOD:
        return archive.read(info)
    return lzma.decompress(raw_data(package, info), format=lzma.FORMAT_XZ)
