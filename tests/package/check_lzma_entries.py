#!/usr/bin/env python3
"""LZMA entries of an installer read back by readers we did not write.

Has the native command tarnwick build installers with the LZMA setting from fixtures of
every shape that matters to the .xz streams (empty, one byte, incompressible, a program
for the x86 converter, a file of several blocks, a stored archive), finds the package in
the installer with pefile, lists it with zipfile and decodes every .xz entry with Python's
lzma (liblzma), comparing each with its input byte for byte. Also checks that the number
of workers changes no byte, and that deflate stays deflate.

  check_lzma_entries.py TARNWICK WORK_FOLDER
"""
import glob
import io
import lzma
import os
import random
import shutil
import struct
import subprocess
import sys
import unittest
import zipfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from zip_entries import installer_package, raw_data  # noqa: E402

TARNWICK, WORK = sys.argv[1:3]
del sys.argv[1:3]

XZ_METHOD = 95
BLOCK_SIZE = 32 << 20
X86_FILTER = 0x04


def read(path):
    with open(path, "rb") as f:
        return f.read()


def build(inputs, output, *options):
    command = [TARNWICK, "build", "--name", "Lzma", "--output", output, "--quiet"]
    for path in inputs:
        command += ["--add", path]
    subprocess.run(command + list(options), check=True, env=dict(os.environ, SOURCE_DATE_EPOCH="1700000000"))
    return output


class LzmaEntries(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        rng = random.Random(15)
        piece = rng.randbytes(1 << 18)
        programs = sorted(glob.glob("/usr/lib/i386-linux-gnu/wine/i386-windows/*.dll"),
                          key=os.path.getsize)
        program = next(p for p in programs if os.path.getsize(p) > 200000)
        cls.fixtures = {
            "empty.txt": b"",
            "one.txt": b"x",
            "random.bin": rng.randbytes(300000),
            "text.txt": b"".join(b"line %d of a text that compresses\r\n" % i for i in range(5000)),
            os.path.basename(program): read(program),
            # Over one block: a second, short block after the first.
            "blocks.bin": (piece * (BLOCK_SIZE // len(piece) + 2))[:BLOCK_SIZE + 77777],
            "kept.zip": b"PK not really an archive, stored as it is",
        }
        cls.paths = []
        for name, content in cls.fixtures.items():
            path = os.path.join(WORK, name)
            with open(path, "wb") as f:
                f.write(content)
            cls.paths.append(path)
        cls.installer = build(cls.paths, os.path.join(WORK, "lzma.exe"))
        cls.package = installer_package(cls.installer)
        cls.zip = zipfile.ZipFile(io.BytesIO(cls.package))

    def test_every_entry_reads_back_byte_for_byte(self):
        infos = self.zip.infolist()
        self.assertEqual(["file.dat"] + list(self.fixtures), [i.filename for i in infos])
        self.assertEqual(zipfile.ZIP_DEFLATED, infos[0].compress_type, "the record")
        for info in infos[1:]:
            with self.subTest(info.filename):
                content = self.fixtures[info.filename]
                if info.filename.endswith(".zip"):
                    self.assertEqual(zipfile.ZIP_STORED, info.compress_type)
                    self.assertEqual(content, self.zip.read(info))
                    continue
                self.assertEqual(XZ_METHOD, info.compress_type)
                self.assertEqual(0, info.flag_bits)
                self.assertEqual(20, info.extract_version)
                self.assertEqual(len(content), info.file_size)
                self.assertEqual(zlib.crc32(content), info.CRC)
                decoded = lzma.decompress(raw_data(self.package, info), format=lzma.FORMAT_XZ)
                self.assertEqual(content, decoded)

    def test_streams_carry_no_check_and_programs_the_x86_converter(self):
        for info in self.zip.infolist()[1:]:
            if info.compress_type != XZ_METHOD:
                continue
            with self.subTest(info.filename):
                data = raw_data(self.package, info)
                self.assertEqual(b"\xfd7zXZ\x00\x00\x00", data[:8], "no check: the CRC-32 covers it")
                if not self.fixtures[info.filename]:
                    self.assertEqual(0, data[12], "an empty file has no block, only the index")
                    continue
                filters = data[13] & 3
                first_filter = data[14]
                if info.filename.endswith(".dll"):
                    self.assertEqual((1, X86_FILTER), (filters, first_filter))
                else:
                    self.assertEqual((0, 0x21), (filters, first_filter))

    def test_a_large_file_goes_in_blocks_of_fixed_size(self):
        info = self.zip.getinfo("blocks.bin")
        data = raw_data(self.package, info)
        # The index before the footer: its record count is the number of blocks.
        backward = (struct.unpack("<I", data[-8:-4])[0] + 1) * 4
        index = data[-12 - backward:-12]
        self.assertEqual(0, index[0])
        self.assertEqual(2, index[1])

    def test_the_number_of_workers_changes_no_byte(self):
        one = build(self.paths, os.path.join(WORK, "one.exe"), "--jobs", "1")
        four = build(self.paths, os.path.join(WORK, "four.exe"), "--jobs", "4")
        self.assertEqual(read(one), read(four))
        self.assertEqual(read(one), read(self.installer))

    def test_deflate_when_told(self):
        small = [p for p in self.paths if not p.endswith("blocks.bin")]
        installer = build(small, os.path.join(WORK, "deflate.exe"), "--compression", "deflate")
        archive = zipfile.ZipFile(io.BytesIO(installer_package(installer)))
        for info in archive.infolist()[1:]:
            with self.subTest(info.filename):
                stored = info.filename.endswith(".zip")
                self.assertEqual(zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED,
                                 info.compress_type)
                self.assertEqual(self.fixtures[info.filename], archive.read(info))


if __name__ == "__main__":
    unittest.main()
