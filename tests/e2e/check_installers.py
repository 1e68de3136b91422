#!/usr/bin/env python3
"""Reads back the installers that the builder's end-to-end tests wrote, with readers we
did not write (pefile for the resource, zipfile for the package), and compares each with
what its test expected.

    check_installers.py E2E_FOLDER TEST_FOLDER...

Each named test folder must hold an "installers" folder with at least one NAME.exe and
its NAME.exe.expect, the lines the report of NAME.exe must consist of:
    resource IDR_EXE/130 language <language>
    entry <name> method <compression method> size <uncompressed size>
    config <the strings of file.dat, separated by |> mask <mask> files <count>
"""
import io
import os
import struct
import sys
import zipfile

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from zip_entries import content  # noqa: E402


def report(installer):
    lines = []
    pe = pefile.PE(installer)
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    package = None
    for entry in resources.entries if resources else []:
        if str(entry.name) != "IDR_EXE":
            continue
        for item in entry.directory.entries:
            for language in item.directory.entries:
                data = language.data.struct
                lines.append("resource IDR_EXE/%d language %d" % (item.id, language.id))
                package = pe.get_data(data.OffsetToData, data.Size)
    if package is None:
        return lines + ["error: no IDR_EXE resource"]
    with zipfile.ZipFile(io.BytesIO(package)) as archive:
        infos = archive.infolist()
        if any(zipfile.crc32(content(archive, package, i)) != i.CRC for i in infos):
            lines.append("error: bad CRC")
        for info in infos:
            lines.append("entry %s method %d size %d"
                         % (info.filename, info.compress_type, info.file_size))
        record = archive.read(infos[0])
        texts = record.split(b"\0")[:5]
        at = sum(len(t) + 1 for t in texts)
        mask, count = struct.unpack("<ii", record[at:at + 8])
        lines.append("config %s mask %d files %d"
                     % ("|".join(t.decode("latin-1") for t in texts), mask, count))
        if len(record) != at + 8:
            lines.append("error: file.dat is %d bytes, not %d" % (len(record), at + 8))
    return lines


def main():
    root, tests = sys.argv[1], sys.argv[2:]
    failures = 0
    for test in tests:
        folder = os.path.join(root, test, "installers")
        expects = sorted(f for f in os.listdir(folder) if f.endswith(".expect")) \
            if os.path.isdir(folder) else []
        if not expects:
            print("FAIL %s: no installer to check" % test)
            failures += 1
        for expect in expects:
            installer = os.path.join(folder, expect[:-len(".expect")])
            with open(os.path.join(folder, expect), encoding="latin-1") as f:
                wanted = f.read().splitlines()
            try:
                got = report(installer)
            except Exception as error:
                got = ["error: %s" % error]
            if got == wanted:
                print("ok   %s" % installer)
            else:
                failures += 1
                print("FAIL %s\n  expected:\n    %s\n  read back:\n    %s"
                      % (installer, "\n    ".join(wanted), "\n    ".join(got)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
