#!/usr/bin/env python3
"""Independent check of an installer written by PackageBuilder.

Makes input fixtures, has make_test_installer (under Wine) build an installer from them
and report the inputs' times and attributes as Windows sees them (or has the native
command tarnwick build it, when MAKER is that command rather than a Windows program),
then reads the installer with pefile, zipfile, unzip and a header walk of its own, and
compares every field with the inputs. Also checks that Tarnwick.exe carries
TarnwickRuntime.exe byte for byte. Exits non-zero on the first mismatch.

  check_installer.py WINE_RUN MAKE_TEST_INSTALLER TARNWICK_EXE RUNTIME_EXE WORK_FOLDER
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

import pefile

WINE_RUN, MAKER, BUILDER, RUNTIME, WORK = sys.argv[1:6]
del sys.argv[1:6]
NATIVE = not MAKER.lower().endswith(".exe")
# The native command, without SOURCE_DATE_EPOCH, times the record at this fixed moment.
FIXED_TIME = 315532800

# DOS times are UTC, so that every machine writes the same bytes. A zone nine hours from
# UTC, for Wine and for this check alike, shows a DOS time taken from local time instead.
os.environ["TZ"] = "JST-9"
time.tzset()

PACKAGE_TYPE = "IDR_EXE"
PACKAGE_ID = 130

# Inputs in build order: (file name, content, modification time, access time). Times are
# whole seconds, distinct per file and per kind, so that a swapped field shows.
DAY = 86400
INPUTS = [
    ("readme.txt", b"Read me first.\r\n" * 40, 1262304000 + 7, 1262304000 + 3 * DAY + 1),
    ("tool.dll", bytes(range(256)) * 64, 1328054400 + 13, 1328054400 + 5 * DAY + 9),
    ("bundle.ZIP", os.urandom(3000), 1425168000 + 21, 1425168000 + 2 * DAY + 3),
    ("readonly.txt", b"Do not change me.\r\n", 1530403200 + 31, 1530403200 + DAY + 5),
    (".hidden.dat", b"\x00hidden\x00" * 100, 1609459200 + 43, 1609459200 + 4 * DAY + 7),
    ("empty.txt", b"", 1690848000 + 55, 1690848000 + DAY + 11),
]


def chunked_inputs():
    """Inputs that the builder compresses in chunks of 256 KB: one byte, exactly one chunk,
    and random bytes over three chunks in which a match crosses the first cut (the bytes
    around it repeat bytes from 20,000 before)."""
    chunk = 256 * 1024
    text = b"".join(b"line %d of a text that is long enough to span chunks\r\n" % i
                    for i in range(chunk // 40))
    crossing = bytearray(os.urandom(2 * chunk + 999))
    crossing[chunk - 300:chunk + 300] = crossing[chunk - 20300:chunk - 19700]
    base = 1700000000
    return [("one.txt", b"1", base + 61, base + DAY + 13),
            ("chunk.txt", text[:chunk], base + 67, base + DAY + 17),
            ("crossing.bin", bytes(crossing), base + 71, base + DAY + 19)]


INPUTS += chunked_inputs()
LICENSE = b"License line 1\r\nLicense line 2\r\n\x00not part of the text"
# Windows-1252 bytes, not UTF-8: the builder reads them in the ANSI code page, and a text
# beyond ASCII puts the whole package in UTF-8, with bit 11 on every entry.
INFO = b"Information \xe9\xe8 text\n"
INFO_IN_PACKAGE = INFO.decode("cp1252").encode("utf-8")
UTF8_FLAG = 0x0800
STORED_EXTENSIONS = (".z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def dos_date_time(seconds):
    t = time.gmtime(seconds)
    date = (t.tm_year - 1980) << 9 | t.tm_mon << 5 | t.tm_mday
    clock = t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec // 2
    return date, clock


def resources_of(pe):
    """{(type, name, language): bytes} of every resource, names as str or int."""
    found = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return found
    for rtype in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        tkey = str(rtype.name) if rtype.name is not None else rtype.id
        for name in rtype.directory.entries:
            nkey = str(name.name) if name.name is not None else name.id
            for lang in name.directory.entries:
                entry = lang.data.struct
                found[(tkey, nkey, lang.id)] = pe.get_data(entry.OffsetToData, entry.Size)
    return found


class Installer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(WORK, exist_ok=True)
        cls.folder = tempfile.mkdtemp(prefix="installer-", dir=WORK)
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)
        inputs = os.path.join(cls.folder, "in")
        os.makedirs(inputs)
        cls.inputs = []
        for name, content, mtime, atime in INPUTS:
            path = os.path.join(inputs, name)
            with open(path, "wb") as f:
                f.write(content)
            os.utime(path, (atime, mtime))
            cls.inputs.append(path)
        for name, content in (("license.txt", LICENSE), ("info.txt", INFO)):
            with open(os.path.join(inputs, name), "wb") as f:
                f.write(content)
        cls.output = os.path.join(cls.folder, "out", "new folder", "DemoSetup.exe")
        if NATIVE:
            cls.make_natively(inputs)
        else:
            cls.make_under_wine(inputs)
        with open(cls.output, "rb") as f:
            cls.installer = f.read()
        cls.pe = pefile.PE(data=cls.installer)
        cls.resources = resources_of(cls.pe)
        cls.archive = cls.resources.get((PACKAGE_TYPE, PACKAGE_ID, 0))

    @classmethod
    def make_natively(cls, inputs):
        # On POSIX the missing write bit makes a file read-only and a leading dot hidden.
        os.chmod(cls.inputs[3], 0o444)
        arguments = [MAKER, "build", "--name", "Demo", "--web-caption", "Demo on the web",
                     "--web-url", "http://www.example.com/demo", "--windows", "0x80",
                     "--license", os.path.join(inputs, "license.txt"),
                     "--info", os.path.join(inputs, "info.txt"), "--output", cls.output,
                     # The fields of deflated entries, as make_test_installer writes them;
                     # check_lzma_entries.py reads the LZMA ones.
                     "--compression", "deflate"]
        for path in cls.inputs:
            arguments += ["--add", path]
        environment = dict(os.environ)
        environment.pop("SOURCE_DATE_EPOCH", None)
        cls.windows_view = {}
        for path in cls.inputs:
            status = os.stat(path)
            birth = int(subprocess.run(["stat", "-c", "%W", path], capture_output=True,
                                       text=True).stdout.strip() or 0)
            attributes = 0x20 | (0 if status.st_mode & 0o200 else 0x01) \
                | (0x02 if os.path.basename(path).startswith(".") else 0)
            cls.windows_view[path] = [attributes, birth or int(status.st_mtime),
                                      int(status.st_atime), int(status.st_mtime)]
        run = subprocess.run(arguments, capture_output=True, text=True, env=environment)
        if run.returncode != 0:
            raise AssertionError("tarnwick failed (%d): %s%s"
                                 % (run.returncode, run.stdout, run.stderr))
        cls.started = cls.finished = FIXED_TIME

    @classmethod
    def make_under_wine(cls, inputs):

        arguments = [WINE_RUN, MAKER,
                     "--readonly", windows_path(cls.inputs[3]),
                     "--hidden", windows_path(cls.inputs[4]),
                     windows_path(cls.output),
                     windows_path(os.path.join(inputs, "license.txt")),
                     windows_path(os.path.join(inputs, "info.txt"))]
        input_arguments = [windows_path(p) for p in cls.inputs]
        # Windows also takes "/" as a separator: one input is given that way.
        input_arguments[1] = input_arguments[1].replace("\\", "/")
        arguments += input_arguments
        cls.started = int(time.time())
        run = subprocess.run(arguments, capture_output=True, text=True)
        cls.finished = int(time.time()) + 1
        if run.returncode != 0:
            raise AssertionError("make_test_installer failed (%d): %s%s"
                                 % (run.returncode, run.stdout, run.stderr))

        cls.windows_view = {}
        lines = [l for l in run.stdout.splitlines() if l.strip()]
        for line, path in zip(lines, cls.inputs):
            fields = line.split("\t")
            cls.windows_view[path] = [int(x) for x in fields[1:]]

    # --- the resource -------------------------------------------------------------------

    def test_pefile_reads_the_image_cleanly(self):
        self.assertEqual(self.pe.get_warnings(), [])
        self.assertEqual(self.pe.OPTIONAL_HEADER.CheckSum, self.pe.generate_checksum())
        last = self.pe.sections[-1]
        alignment = self.pe.OPTIONAL_HEADER.SectionAlignment
        end = last.VirtualAddress + max(last.Misc_VirtualSize, last.SizeOfRawData)
        self.assertEqual(self.pe.OPTIONAL_HEADER.SizeOfImage, -(-end // alignment) * alignment)
        for section in self.pe.sections:
            self.assertEqual(section.VirtualAddress % alignment, 0, section.Name)
            self.assertEqual(section.PointerToRawData % self.pe.OPTIONAL_HEADER.FileAlignment, 0)
        resource = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[2]
        rsrc = [s for s in self.pe.sections if s.Name.rstrip(b"\0") == b".rsrc"][0]
        self.assertEqual((resource.VirtualAddress, resource.Size),
                         (rsrc.VirtualAddress, rsrc.Misc_VirtualSize))
        relocations = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[5]
        self.assertEqual(relocations.VirtualAddress, last.VirtualAddress)
        runtime = pefile.PE(RUNTIME)
        def relocations_of(pe):
            return [[e.rva for e in block.entries] for block in pe.DIRECTORY_ENTRY_BASERELOC]
        self.assertEqual(relocations_of(self.pe), relocations_of(runtime), "moved, not changed")
        for rtype in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            for name in rtype.directory.entries:
                for lang in name.directory.entries:
                    self.assertEqual(lang.data.struct.OffsetToData % 4, 0, "data aligned")

    def test_exactly_one_package_resource_of_id_130_language_0(self):
        keys = [k for k in self.resources if k[0] == PACKAGE_TYPE]
        self.assertEqual(keys, [(PACKAGE_TYPE, PACKAGE_ID, 0)])

    def test_resource_size_is_the_archive_length(self):
        # The end record (no comment) closes the resource's last byte.
        self.assertIsNotNone(self.archive)
        end = len(self.archive) - 22
        self.assertEqual(self.archive[end:end + 4], b"PK\x05\x06")
        self.assertEqual(struct.unpack_from("<H", self.archive, end + 20)[0], 0)
        self.assertLess(len(self.archive), 10000000)

    def test_other_resources_are_the_runtimes_own(self):
        runtime = resources_of(pefile.PE(RUNTIME))
        theirs = {k: v for k, v in self.resources.items() if k[0] != PACKAGE_TYPE}
        self.assertEqual(theirs, runtime)

    # --- the archive through readers we did not write -------------------------------

    def zip(self):
        path = os.path.join(self.folder, "package.zip")
        with open(path, "wb") as f:
            f.write(self.archive)
        return path

    def test_zipfile_reads_every_entry_in_order(self):
        with zipfile.ZipFile(self.zip()) as z:
            self.assertIsNone(z.testzip())
            names = [i.filename for i in z.infolist()]
            self.assertEqual(names, ["file.dat"] + [n for n, _, _, _ in INPUTS])
            for (name, content, _, _), info in zip(INPUTS, z.infolist()[1:]):
                self.assertEqual(z.read(info), content, name)
                stored = name.lower().endswith(STORED_EXTENSIONS)
                self.assertEqual(info.compress_type,
                                 zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED, name)
                self.assertEqual(info.flag_bits, UTF8_FLAG | (0 if stored else 2), name)
                self.assertEqual((info.create_system, info.create_version), (11, 23), name)
                self.assertEqual(info.extract_version, 20, name)
                self.assertEqual(info.comment, b"", name)
            self.assertEqual(z.comment, b"")

    def test_unzip_tests_the_archive(self):
        if not shutil.which("unzip"):
            self.skipTest("unzip is not installed")
        run = subprocess.run(["unzip", "-tq", self.zip()], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_record_holds_the_project(self):
        with zipfile.ZipFile(self.zip()) as z:
            record = z.read("file.dat")
        strings = record[:-8].split(b"\x00")
        self.assertEqual(strings, [b"Demo", b"Demo on the web", b"http://www.example.com/demo",
                                   LICENSE.split(b"\x00")[0], INFO_IN_PACKAGE, b""])
        self.assertEqual(struct.unpack("<ii", record[-8:]), (0x80, len(INPUTS)))

    # --- the raw headers ------------------------------------------------------------------

    def walk(self):
        """Local headers from offset 0, then the central directory and the end record."""
        data, at, local = self.archive, 0, []
        while data[at:at + 4] == b"PK\x03\x04":
            (needed, flags, method, clock, date, crc, csize, usize, nlen, xlen) = \
                struct.unpack_from("<HHHHHIIIHH", data, at + 4)
            name = data[at + 30:at + 30 + nlen].decode("latin-1")
            extra = data[at + 30 + nlen:at + 30 + nlen + xlen]
            body = at + 30 + nlen + xlen
            local.append(dict(offset=at, needed=needed, flags=flags, method=method,
                              clock=clock, date=date, crc=crc, csize=csize, usize=usize,
                              name=name, extra=extra, data=data[body:body + csize]))
            at = body + csize   # no data descriptor: the next header follows the data
        central = []
        while data[at:at + 4] == b"PK\x01\x02":
            (made, needed, flags, method, clock, date, crc, csize, usize, nlen, xlen, clen,
             disk, internal, external, offset) = struct.unpack_from("<HHHHHHIIIHHHHHII", data, at + 4)
            name = data[at + 46:at + 46 + nlen].decode("latin-1")
            extra = data[at + 46 + nlen:at + 46 + nlen + xlen]
            central.append(dict(made=made, needed=needed, flags=flags, method=method,
                                clock=clock, date=date, crc=crc, csize=csize, usize=usize,
                                name=name, extra=extra, comment_length=clen, external=external,
                                offset=offset))
            at += 46 + nlen + xlen + clen
        return local, central, at

    def test_headers_hold_the_inputs_fields(self):
        import zlib
        local, central, end = self.walk()
        self.assertEqual(len(local), 1 + len(INPUTS))
        self.assertEqual(len(central), len(local))
        self.assertEqual(end, len(self.archive) - 22, "central directory, then the end record")
        _, _, on_disk, count, size, offset, _ = struct.unpack_from("<HHHHIIH", self.archive, end + 4)
        self.assertEqual((on_disk, count), (len(local), len(local)))
        last = local[-1]
        self.assertEqual(offset, last["offset"] + 30 + len(last["name"]) + len(last["extra"])
                         + last["csize"], "the central directory follows the last entry's data")
        self.assertEqual(size, end - offset)

        for index, (lh, ch) in enumerate(zip(local, central)):
            name = lh["name"]
            self.assertEqual(ch["name"], name)
            self.assertEqual(ch["offset"], lh["offset"], name)
            for field in ("needed", "flags", "method", "clock", "date", "crc", "csize", "usize"):
                self.assertEqual(lh[field], ch[field], "%s: %s" % (name, field))
            self.assertEqual(lh["needed"], 20, name)
            self.assertEqual(ch["made"], 0x0B17, name)
            self.assertEqual(lh["flags"] & 0x0009, 0, name + ": no encryption, no descriptor")
            self.assertEqual(ch["comment_length"], 0, name)
            content = zlib.decompress(lh["data"], -15) if lh["method"] == 8 else lh["data"]
            self.assertEqual(len(content), lh["usize"], name)
            self.assertEqual(zlib.crc32(content), lh["crc"], name)

            self.assertEqual(len(lh["extra"]), 17, name)
            self.assertEqual(lh["extra"][:5], b"UT\x0d\x00\x07", name)
            mtime, atime, ctime = struct.unpack_from("<III", lh["extra"], 5)
            self.assertEqual(ch["extra"], b"UT\x05\x00\x07" + struct.pack("<I", mtime), name)
            self.assertEqual((lh["date"], lh["clock"]), dos_date_time(mtime), name)

            if index == 0:
                self.assertEqual(name, "file.dat")
                self.assertEqual(lh["method"], 8)
                self.assertEqual(ch["external"], 0x8000 << 16)
                self.assertEqual(mtime, atime)
                self.assertEqual(mtime, ctime)
                self.assertTrue(self.started <= mtime <= self.finished, "timed at the build")
                continue

            path = self.inputs[index - 1]
            file_name, content_in, mtime_in, atime_in = INPUTS[index - 1]
            self.assertEqual(name, file_name)
            self.assertEqual(content, content_in, name)
            self.assertEqual((mtime, atime), (mtime_in, atime_in), name)
            attributes, ctime_w, atime_w, mtime_w = self.windows_view[path]
            self.assertEqual((ctime, atime, mtime), (ctime_w, atime_w, mtime_w), name)

            low, mode = ch["external"] & 0xFFFF, ch["external"] >> 16
            self.assertEqual(low & ~0x37, 0, name)
            self.assertEqual(low, attributes & 0x37, name)
            read_only = file_name == "readonly.txt"
            self.assertEqual(bool(low & 0x01), read_only, name)
            self.assertEqual(bool(low & 0x02), file_name == ".hidden.dat", name)
            self.assertEqual(mode, 0x8000 | 0x0100 | (0 if read_only else 0x0080), name)


class Builder(unittest.TestCase):
    def test_builder_carries_the_runtime_byte_for_byte(self):
        with open(RUNTIME, "rb") as f:
            runtime = f.read()
        carried = {k: v for k, v in resources_of(pefile.PE(BUILDER)).items() if k[0] == PACKAGE_TYPE}
        self.assertEqual(list(carried), [(PACKAGE_TYPE, PACKAGE_ID, 0x0409)])
        self.assertEqual(carried[(PACKAGE_TYPE, PACKAGE_ID, 0x0409)], runtime)


if __name__ == "__main__":
    unittest.main(verbosity=2)
