#!/usr/bin/env python3
"""The command tarnwick from outside: the native command and tarnwick.exe (under Wine)
build the demo project from a project file kept in a "repository", and the installers are
compared byte for byte, read with pefile and zipfile, and signed with osslsigncode.

    check_command.py WINE_RUN NATIVE_TARNWICK WINDOWS_TARNWICK DEMO_FOLDER WORK_FOLDER

Leaves WORK_FOLDER/installers/DemoSetup.exe, SignedSetup.exe, UnicodeSetup.exe (a
project whose names and texts no ANSI code page holds) and TreeSetup.exe (a folder tree,
with its inputs in WORK_FOLDER/tree) for the installer's end-to-end test, which installs
them under Wine.
"""
import io
import os
import random
import shutil
import struct
import subprocess
import sys
import unittest
import zipfile
import zlib

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from zip_entries import content  # noqa: E402
import signing  # noqa: E402

WINE_RUN, NATIVE, WINDOWS, DEMO, WORK = sys.argv[1:6]
del sys.argv[1:6]

EPOCH, OTHER_EPOCH = "1700000000", "1800000000"
INPUT_TIME = 1600000000   # before both epochs: the inputs' times stay as they are
DEMO_FILES = ["Demo.exe", "DemoTool.dll", "readme.txt", "license.txt", "info.txt"]

# A project file as an author keeps it in a repository: paths relative to it, written with
# backslashes as the builder writes them, CRLF line ends.
STORE = ("[Demo]\r\n"
         "add01=demo\\Demo.exe\r\n"
         "add02=demo\\DemoTool.dll\r\n"
         "add03=demo\\readme.txt\r\n"
         "webcaption=Demo web site\r\n"
         "webURL=http://www.example.com/demo/\r\n"
         "agreement=demo\\license.txt\r\n"
         "info=demo\\info.txt\r\n"
         "winver=896\r\n"
         "out=dist\\DemoSetup.exe\r\n")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(arguments, epoch=EPOCH, cwd=None):
    environment = dict(os.environ)
    environment["SOURCE_DATE_EPOCH"] = epoch
    done = subprocess.run(arguments, capture_output=True, text=True, env=environment, cwd=cwd)
    if done.returncode != 0:
        raise AssertionError("%s failed (%d): %s%s" % (arguments[0], done.returncode,
                                                        done.stdout, done.stderr))
    return done


def package_of(pe):
    for rtype in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if str(rtype.name) == "IDR_EXE":
            data = rtype.directory.entries[0].directory.entries[0].data.struct
            return data.OffsetToData, data.Size
    raise AssertionError("no IDR_EXE resource")


def time_fields(installer):
    """File offsets of every field that holds a time not the inputs' own: the PE time stamp,
    the checksum that covers it, and entry 0's DOS time and "UT" times, local and central."""
    pe = pefile.PE(data=installer)
    fields = set()
    def span(offset, length):
        fields.update(range(offset, offset + length))
    span(pe.FILE_HEADER.get_file_offset() + 4, 4)
    span(pe.OPTIONAL_HEADER.get_file_offset() + 64, 4)
    rva, size = package_of(pe)
    base = pe.get_offset_from_rva(rva)
    with zipfile.ZipFile(io.BytesIO(installer[base:base + size])) as archive:
        first = archive.infolist()[0]
        local = base + first.header_offset
        name_length, extra_length = struct.unpack_from("<HH", installer, local + 26)
        span(local + 10, 4)                                   # DOS time and date
        span(local + 30 + name_length + 5, 12)                # three "UT" times
        end = base + size - 22
        central = base + struct.unpack_from("<I", installer, end + 16)[0]
        span(central + 12, 4)
        span(central + 46 + name_length + 5, 4)
    return fields


class Command(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        cls.repo = os.path.join(WORK, "repo")
        os.makedirs(os.path.join(cls.repo, "demo"))
        for name in DEMO_FILES:
            target = os.path.join(cls.repo, "demo", name)
            shutil.copy(os.path.join(DEMO, name), target)
            os.utime(target, (INPUT_TIME, INPUT_TIME))
        with open(os.path.join(cls.repo, "CreateSetup.ini"), "wb") as f:
            f.write(STORE.encode())
        cls.installers = os.path.join(WORK, "installers")
        os.makedirs(cls.installers)
        cls.native = cls.build_natively("native.exe")

    @classmethod
    def build_natively(cls, name, epoch=EPOCH):
        run([NATIVE, "build", "--store", "CreateSetup.ini", "--project", "Demo", "--quiet",
             "--output", os.path.join("dist", name)], epoch, cwd=cls.repo)
        with open(os.path.join(cls.repo, "dist", name), "rb") as f:
            return f.read()

    def test_two_runs_write_the_same_bytes(self):
        self.assertEqual(self.build_natively("again.exe"), self.native)

    def test_the_windows_command_writes_the_same_bytes(self):
        output = os.path.join(self.repo, "dist", "windows.exe")
        done = run([WINE_RUN, WINDOWS, "build", "--store",
                    windows_path(os.path.join(self.repo, "CreateSetup.ini")), "--project", "Demo",
                    "--output", windows_path(output)])
        self.assertIn("wrote %s: 3 files, %d bytes" % (windows_path(output), len(self.native)),
                      done.stdout)
        with open(output, "rb") as f:
            self.assertEqual(f.read(), self.native)

    def test_another_epoch_changes_only_the_time_fields(self):
        other = self.build_natively("other.exe", OTHER_EPOCH)
        self.assertEqual(len(other), len(self.native))
        differing = {i for i in range(len(other)) if other[i] != self.native[i]}
        self.assertTrue(differing, "the times differ")
        self.assertLessEqual(differing, time_fields(self.native))
        self.assertEqual(pefile.PE(data=other).FILE_HEADER.TimeDateStamp, int(OTHER_EPOCH))

    def test_the_package_is_the_demo_project(self):
        pe = pefile.PE(data=self.native)
        self.assertEqual(pe.get_warnings(), [])
        self.assertEqual(pe.OPTIONAL_HEADER.CheckSum, pe.generate_checksum())
        self.assertEqual(pe.FILE_HEADER.TimeDateStamp, int(EPOCH))
        rva, size = package_of(pe)
        base = pe.get_offset_from_rva(rva)
        with zipfile.ZipFile(io.BytesIO(self.native[base:base + size])) as archive:
            self.assertIsNone(archive.testzip())
            self.assertEqual(archive.namelist(), ["file.dat", "Demo.exe", "DemoTool.dll",
                                                  "readme.txt"])
            for name in archive.namelist()[1:]:
                with open(os.path.join(DEMO, name), "rb") as f:
                    self.assertEqual(archive.read(name), f.read(), name)
            record = archive.read("file.dat")
        with open(os.path.join(DEMO, "license.txt"), "rb") as f:
            license = f.read()
        with open(os.path.join(DEMO, "info.txt"), "rb") as f:
            info = f.read()
        self.assertEqual(record[:-8].split(b"\0"), [b"Demo", b"Demo web site",
                         b"http://www.example.com/demo/", license, info, b""])
        self.assertEqual(struct.unpack("<ii", record[-8:]), (896, 3))

    def test_any_number_of_workers_writes_the_same_bytes(self):
        """Inputs over several compression chunks of 256 KB: the native command with 1 and 8
        workers and tarnwick.exe with 3 (Win32 threads, under Wine) write one installer,
        whose entries zipfile reads back whole."""
        folder = os.path.join(self.repo, "chunks")
        os.makedirs(folder, exist_ok=True)
        rng = random.Random(5)
        words = [bytes(rng.choice(b"abcdefghij") for _ in range(rng.randint(2, 8)))
                 for _ in range(500)]
        text = b" ".join(rng.choice(words) for _ in range(180000))[:3 * 262144 + 17]
        inputs = {"text.txt": text, "noise.bin": rng.randbytes(2 * 262144 + 5),
                  "bundle.zip": rng.randbytes(300000), "one.txt": b"1", "empty.txt": b""}
        # The chunks are deflate's: LZMA's blocks are checked in check_lzma_entries.py.
        arguments = ["build", "--name", "Chunks", "--compression", "deflate", "--quiet"]
        for name, content in inputs.items():
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(content)
            os.utime(path, (INPUT_TIME, INPUT_TIME))
            arguments += ["--add", path]
        built = {}
        for jobs in ("1", "8"):
            output = os.path.join(folder, "native-%s.exe" % jobs)
            run([NATIVE] + arguments + ["--jobs", jobs, "--output", output])
            with open(output, "rb") as f:
                built["native, %s workers" % jobs] = f.read()
        output = os.path.join(folder, "windows-3.exe")
        run([WINE_RUN, WINDOWS] + [windows_path(a) if a.startswith("/") else a
                                    for a in arguments]
            + ["--jobs", "3", "--output", windows_path(output)])
        with open(output, "rb") as f:
            built["tarnwick.exe, 3 workers"] = f.read()
        reference = built.pop("native, 1 workers")
        for label, installer in built.items():
            self.assertEqual(installer, reference, label)
        rva, size = package_of(pefile.PE(data=reference))
        base = pefile.PE(data=reference).get_offset_from_rva(rva)
        with zipfile.ZipFile(io.BytesIO(reference[base:base + size])) as archive:
            self.assertIsNone(archive.testzip())
            self.assertEqual(archive.namelist()[1:], list(inputs))
            for name, content in inputs.items():
                self.assertEqual(archive.read(name), content, name)

    def test_a_signed_installer_verifies(self):
        folder = os.path.join(WORK, "signing")
        os.makedirs(folder, exist_ok=True)
        key, cert = signing.throw_away_certificate(folder)
        unsigned = os.path.join(self.installers, "DemoSetup.exe")
        signed = os.path.join(self.installers, "SignedSetup.exe")
        with open(unsigned, "wb") as f:
            f.write(self.native)
        if os.path.exists(signed):
            os.remove(signed)
        done = signing.sign(unsigned, signed, key, cert, "Demo Setup")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        done = signing.verify(signed, cert)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("Succeeded", done.stdout)
        pe = pefile.PE(signed)
        self.assertNotEqual(pe.OPTIONAL_HEADER.DATA_DIRECTORY[4].Size, 0)


# The project of the installer's Unicode end-to-end test (tests/e2e/InstallerTest.cpp):
# the same names, contents and texts.
UNICODE_PRODUCT = "Grüße 日本"
UNICODE_FILES = ["Grüße.txt", "説明.txt", "Ελληνικά.dll", "emoji 🎉.txt", "readme.txt",
                 "Grüße 日本.exe"]
GREEK_LICENSE = "Άδεια χρήσης\r\nΕλληνικά"
JAPANESE_INFO = "お読みください\r\n説明"


class UnicodeCommand(unittest.TestCase):
    """File names on Linux are UTF-8 bytes; the package holds them, and every string, in
    UTF-8 under bit 11."""

    @classmethod
    def setUpClass(cls):
        cls.inputs = os.path.join(WORK, "unicode")
        shutil.rmtree(cls.inputs, ignore_errors=True)
        os.makedirs(cls.inputs)
        for name in UNICODE_FILES[:-1]:
            with open(os.path.join(cls.inputs, name), "wb") as f:
                f.write(("content of " + name).encode())
        shutil.copy(os.path.join(DEMO, "Demo.exe"), os.path.join(cls.inputs, UNICODE_FILES[-1]))
        with open(os.path.join(cls.inputs, "greek.txt"), "wb") as f:
            f.write(GREEK_LICENSE.encode("utf-8"))
        with open(os.path.join(cls.inputs, "japanese.txt"), "wb") as f:
            f.write(JAPANESE_INFO.encode("utf-16"))   # with its byte-order mark
        cls.arguments = ["build", "--name", UNICODE_PRODUCT, "--license", "greek.txt",
                         "--info", "japanese.txt", "--windows", "xp", "--quiet"]
        for name in UNICODE_FILES:
            cls.arguments += ["--add", name]
        output = os.path.join(WORK, "installers", "UnicodeSetup.exe")
        os.makedirs(os.path.dirname(output), exist_ok=True)
        run([NATIVE] + cls.arguments + ["--output", output], cwd=cls.inputs)
        with open(output, "rb") as f:
            cls.installer = f.read()

    def test_names_and_strings_are_utf8_under_bit_11(self):
        pe = pefile.PE(data=self.installer)
        rva, size = package_of(pe)
        base = pe.get_offset_from_rva(rva)
        package = self.installer[base:base + size]
        with zipfile.ZipFile(io.BytesIO(package)) as archive:
            infos = archive.infolist()
            self.assertEqual([i.filename for i in infos], ["file.dat"] + UNICODE_FILES)
            for info in infos:
                self.assertTrue(info.flag_bits & 0x0800, info.filename)
            for name in UNICODE_FILES[:-1]:
                self.assertEqual(content(archive, package, archive.getinfo(name)),
                                 ("content of " + name).encode(), name)
            record = archive.read("file.dat")
        strings = record[:-8].split(b"\0")
        self.assertEqual(strings, [UNICODE_PRODUCT.encode(), b"", b"",
                                   GREEK_LICENSE.encode(), JAPANESE_INFO.encode(), b""])

    def test_the_windows_command_writes_the_same_bytes(self):
        output = os.path.join(WORK, "unicode-windows.exe")
        run([WINE_RUN, WINDOWS] + self.arguments + ["--output", windows_path(output)],
            cwd=self.inputs)
        with open(output, "rb") as f:
            self.assertEqual(f.read(), self.installer)

    def test_a_file_name_that_is_not_utf8_is_refused_by_name(self):
        bad = os.path.join(os.fsencode(self.inputs), b"latin-1 gr\xfc\xdfe.txt")
        with open(bad, "wb") as f:
            f.write(b"x")
        output = os.path.join(WORK, "not-written.exe")
        done = subprocess.run([os.fsencode(NATIVE), b"build", b"--name", b"Bad", b"--add", bad,
                               b"--output", os.fsencode(output)], capture_output=True)
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"is not valid UTF-8", done.stderr)
        self.assertIn("latin-1 gr\ufffd\ufffde.txt".encode(), done.stderr)
        self.assertFalse(os.path.exists(output))

    def test_a_utf16_store_reads_as_written(self):
        store = os.path.join(self.inputs, "Unicode.ini")
        lines = ["[%s]" % UNICODE_PRODUCT]
        lines += ["add%02d=%s" % (i + 1, name) for i, name in enumerate(UNICODE_FILES)]
        lines += ["agreement=greek.txt", "info=japanese.txt", "winver=128",
                  "out=from-store.exe"]
        with open(store, "wb") as f:
            f.write("\r\n".join(lines + [""]).encode("utf-16-le").join([b"\xff\xfe", b""]))
        run([NATIVE, "build", "--store", "Unicode.ini", "--project", UNICODE_PRODUCT, "--quiet"],
            cwd=self.inputs)
        with open(os.path.join(self.inputs, "from-store.exe"), "rb") as f:
            built = f.read()
        # The same package; only the web caption (the store's default) differs.
        pe = pefile.PE(data=built)
        rva, size = package_of(pe)
        base = pe.get_offset_from_rva(rva)
        with zipfile.ZipFile(io.BytesIO(built[base:base + size])) as archive:
            self.assertEqual(archive.namelist(), ["file.dat"] + UNICODE_FILES)
            strings = archive.read("file.dat")[:-8].split(b"\0")
        self.assertEqual(strings[0], UNICODE_PRODUCT.encode())
        self.assertEqual(strings[1], (UNICODE_PRODUCT + " web site").encode())


# The tree of the installer's folder end-to-end test (tests/e2e/TreeCheck.cpp): the same
# names; three levels, an empty folder, two names that differ only in case in two folders.
TREE_FILES = ["readme.txt", "data/Config.ini", "data/deep/level3.txt", "docs/config.ini",
              "docs/tool.exe", "docs/hidden.txt"]
TREE_ENTRIES = ["App/data/Config.ini", "App/data/deep/empty/", "App/data/deep/level3.txt",
                "App/docs/config.ini", "App/docs/hidden.txt", "App/docs/tool.exe",
                "App/readme.txt", "Tree.exe"]


def make_tree(root):
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(os.path.join(root, "App", "data", "deep", "empty"))
    os.makedirs(os.path.join(root, "App", "docs"))
    shutil.copy(os.path.join(DEMO, "Demo.exe"), os.path.join(root, "Tree.exe"))
    for i, name in enumerate(TREE_FILES):
        path = os.path.join(root, "App", name)
        with open(path, "wb") as f:
            f.write(("content of " + name.replace("/", "\\")).encode())
        os.utime(path, (INPUT_TIME + 3600 * i, INPUT_TIME + 3600 * i))
    os.chmod(os.path.join(root, "App", "readme.txt"), 0o444)


class TreeCommand(unittest.TestCase):
    """--add DIR adds the folder under its own name with everything below it, --add DIR/*
    what it holds; both commands walk it alike."""

    @classmethod
    def setUpClass(cls):
        cls.root = os.path.join(WORK, "tree")
        make_tree(cls.root)
        output = os.path.join(WORK, "installers", "TreeSetup.exe")
        os.makedirs(os.path.dirname(output), exist_ok=True)
        cls.arguments = ["build", "--name", "Tree", "--windows", "7", "--quiet"]
        run([NATIVE] + cls.arguments + ["--add", "App", "--add", "Tree.exe", "--output", output],
            cwd=cls.root)
        with open(output, "rb") as f:
            cls.installer = f.read()

    def package(self, installer):
        pe = pefile.PE(data=installer)
        rva, size = package_of(pe)
        base = pe.get_offset_from_rva(rva)
        return installer[base:base + size]

    def archive(self, installer):
        return zipfile.ZipFile(io.BytesIO(self.package(installer)))

    def test_the_tree_is_sorted_with_its_empty_folder(self):
        package = self.package(self.installer)
        with self.archive(self.installer) as archive:
            for info in archive.infolist():
                self.assertEqual(zlib.crc32(content(archive, package, info)), info.CRC,
                                 info.filename)
            infos = archive.infolist()
            self.assertEqual([i.filename for i in infos], ["file.dat"] + TREE_ENTRIES)
            empty = archive.getinfo("App/data/deep/empty/")
            self.assertTrue(empty.is_dir())
            self.assertEqual((empty.compress_type, empty.file_size), (0, 0))
            self.assertEqual(empty.external_attr & 0x10, 0x10)
            readme = archive.getinfo("App/readme.txt")
            self.assertEqual(readme.external_attr & 0x01, 0x01, "read-only")
            config = archive.getinfo("App/docs/config.ini")
            self.assertEqual(content(archive, package, config), b"content of docs\\config.ini")
            record = archive.read("file.dat")
        self.assertEqual(struct.unpack("<I", record[-4:])[0], len(TREE_ENTRIES))

    def test_the_contents_go_to_the_top_level(self):
        output = os.path.join(WORK, "tree-contents.exe")
        run([NATIVE] + self.arguments + ["--add", "App/*", "--output", output], cwd=self.root)
        with open(output, "rb") as f, self.archive(f.read()) as archive:
            names = [i.filename for i in archive.infolist()][1:]
        self.assertEqual(names, [n[len("App/"):] for n in TREE_ENTRIES if n.startswith("App/")])

    def test_the_windows_command_writes_the_same_bytes(self):
        output = os.path.join(WORK, "tree-windows.exe")
        run([WINE_RUN, WINDOWS] + self.arguments
            + ["--add", "App", "--add", "Tree.exe", "--output", windows_path(output)],
            cwd=self.root)
        with open(output, "rb") as f:
            self.assertEqual(f.read(), self.installer)

    def test_names_of_one_file_in_one_folder_are_refused_by_both(self):
        clash = os.path.join(self.root, "App", "docs", "CONFIG.INI")
        with open(clash, "wb") as f:
            f.write(b"clash")
        try:
            for command in ([NATIVE], [WINE_RUN, WINDOWS]):
                output = os.path.join(WORK, "tree-clash.exe")
                environment = dict(os.environ, SOURCE_DATE_EPOCH=EPOCH)
                done = subprocess.run(command + self.arguments
                                      + ["--add", "App", "--output", "clash.exe"],
                                      capture_output=True, text=True, env=environment,
                                      cwd=self.root)
                self.assertEqual(done.returncode, 1, command)
                separator = "/" if command == [NATIVE] else "\\"
                self.assertIn("Input files App%sdocs%sCONFIG.INI and App%sdocs%sconfig.ini would "
                              "be installed as one file" % ((separator,) * 4), done.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.root, "clash.exe")))
        finally:
            os.remove(clash)


if __name__ == "__main__":
    unittest.main(verbosity=2)
