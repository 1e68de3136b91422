#!/usr/bin/env python3
"""A package of more than 1 GiB, end to end: built by the native command, read back with
readers we did not write (pefile, zipfile, osslsigncode's checksum), installed silently
under Wine and compared file by file; the same installer signed, verified and installed;
and, with one byte of its package flipped, refused before anything is written. Prints the
figures it measures (build memory, install time and memory beside a small installer's,
the check's speed). The data is generated, deterministic, and deleted afterwards.

    check_large_installer.py WINE_RUN NATIVE_TARNWICK WORK_FOLDER
"""
import hashlib
import os
import random
import shutil
import struct
import subprocess
import sys
import threading
import time
import unittest
import zipfile
import zlib

import pefile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import signing  # noqa: E402

WINE_RUN, NATIVE, WORK = sys.argv[1:4]
del sys.argv[1:4]

MIB = 1 << 20
GIB = 1 << 30
DATA = os.path.join(WORK, "data")
PREFIX = os.path.join(WORK, "prefix")
# Random bytes do not shrink: stored (.zip) and deflated (.bin) they make the package pass
# 1 GiB; text and small files add entries of every kind.
FILES = [("noise.zip", 640 * MIB, "random"), ("noise.bin", 420 * MIB, "random"),
         ("text.txt", 48 * MIB, "text")] + [("small%03d.dat" % i, 1000 + 37 * i, "random")
                                            for i in range(40)]


def generate(path, size, kind, seed):
    generator = random.Random(seed)
    # Text: a mebibyte of numbered lines, each copy under a heading of its own.
    lines = b"".join(b"%08d: the quick brown fox %d jumps over %x lazy dogs\r\n"
                     % (n, n * 7, n * 13) for n in range(16000))[:MIB]
    with open(path, "wb") as f:
        written = 0
        while written < size:
            if kind == "random":
                piece = generator.randbytes(min(4 * MIB, size - written))
            else:
                piece = (b"block %d\r\n" % (written // MIB) + lines)[:size - written]
            f.write(piece)
            written += len(piece)


def digest(path):
    h = hashlib.sha1()
    with open(path, "rb") as f:
        for piece in iter(lambda: f.read(8 * MIB), b""):
            h.update(piece)
    return h.hexdigest()


def wine(args, timeout=900, display=None):
    """Runs a program in the test's own prefix (kept between runs); returns the exit code,
    the seconds it took and the peak of its private resident memory (RssAnon) in bytes."""
    environment = dict(os.environ, TARNWICK_PREFIX=PREFIX, TARNWICK_WINVER="winxp")
    if display:
        environment["DISPLAY"] = display
    started = time.monotonic()
    process = subprocess.Popen([WINE_RUN] + args, env=environment, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    name = os.path.basename(args[0])
    peak = [0]
    stop = threading.Event()

    def sample():
        while not stop.is_set():
            for pid in os.listdir("/proc"):
                if not pid.isdigit():
                    continue
                try:
                    with open("/proc/%s/cmdline" % pid, "rb") as f:
                        command = f.read().split(b"\0")[0]
                    if not command.endswith(name.encode()) and not command.endswith(
                            ("\\" + name).encode()):
                        continue
                    with open("/proc/%s/status" % pid) as f:
                        for row in f:
                            if row.startswith("RssAnon:"):
                                peak[0] = max(peak[0], int(row.split()[1]) * 1024)
                except OSError:
                    pass
            stop.wait(0.02)

    sampler = threading.Thread(target=sample)
    sampler.start()
    output = process.communicate(timeout=timeout)[0]
    stop.set()
    sampler.join()
    return process.returncode, time.monotonic() - started, peak[0], output.decode(errors="replace")


def drive_c(*parts):
    return os.path.join(PREFIX, "drive_c", *parts)


def appended_location(path):
    """The record IDR_EXE/131 as pefile reads it: offset, length, Adler-32; None without."""
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    found = {}
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if str(entry.name) != "IDR_EXE":
            continue
        for item in entry.directory.entries:
            data = item.directory.entries[0].data.struct
            found[item.id] = pe.get_data(data.OffsetToData, data.Size)
    end = max(s.PointerToRawData + s.SizeOfRawData for s in pe.sections)
    pe.close()
    return found, end


class LargeInstaller(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(DATA)
        cls.digests = {}
        for seed, (name, size, kind) in enumerate(FILES):
            path = os.path.join(DATA, name)
            generate(path, size, kind, seed)
            cls.digests[name] = digest(path)
        cls.installer = os.path.join(WORK, "BigSetup.exe")
        arguments = [NATIVE, "build", "--name", "Big", "--windows", "XP", "--jobs", "4",
                     "--output", cls.installer, "--quiet"]
        for name, _, _ in FILES:
            arguments += ["--add", os.path.join(DATA, name)]
        started = time.monotonic()
        done = subprocess.run(["/usr/bin/time", "-f", "%M"] + arguments, capture_output=True,
                              text=True)
        cls.build_seconds = time.monotonic() - started
        assert done.returncode == 0, done.stdout + done.stderr
        cls.build_resident_kib = int(done.stderr.strip().splitlines()[-1])
        cls.small = os.path.join(WORK, "SmallSetup.exe")
        subprocess.run([NATIVE, "build", "--name", "Small", "--windows", "XP", "--output",
                        cls.small, "--quiet", "--add", os.path.join(DATA, "small000.dat")],
                       check=True)
        print("build: %.1f s, %d MiB resident at most, installer of %d bytes"
              % (cls.build_seconds, cls.build_resident_kib // 1024,
                 os.path.getsize(cls.installer)), file=sys.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)

    def install_and_compare(self, installer, folder):
        code, seconds, peak, output = wine([installer, "/S", "/D=C:\\" + folder])
        self.assertEqual(code, 0, output)
        for name, _, _ in FILES:
            self.assertEqual(digest(drive_c(folder, name)), self.digests[name], name)
        shutil.rmtree(drive_c(folder))
        return seconds, peak

    def test_0_a_full_disk_is_said_and_leaves_nothing(self):
        drive = os.path.join(WORK, "small-drive")
        os.makedirs(drive)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", drive],
                          capture_output=True).returncode != 0:
            self.skipTest("cannot mount a tmpfs here (not root)")
        try:
            output = os.path.join(drive, "Setup.exe")
            done = subprocess.run([NATIVE, "build", "--name", "Full", "--windows", "XP",
                                   "--add", os.path.join(DATA, "noise.zip"), "--output", output,
                                   "--quiet"], capture_output=True, text=True)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stderr, "tarnwick: Could not write output file %s: the disk "
                                          "is full.\n" % output)
            self.assertEqual(os.listdir(drive), [])
        finally:
            subprocess.run(["umount", drive])

    def test_1_the_package_follows_the_image_and_the_checksum_covers_it(self):
        size = os.path.getsize(self.installer)
        self.assertGreater(size, GIB)
        resources, end = appended_location(self.installer)
        self.assertNotIn(130, resources, "no package resource")
        offset, length, adler = struct.unpack("<QQI", resources[131][8:])
        self.assertEqual(resources[131][:8], b"TPKG\1\0\0\0")
        self.assertEqual(offset, end, "right after the last section")
        self.assertEqual(offset + length, size)
        self.assertGreater(length, GIB)
        with open(self.installer, "rb") as f:
            f.seek(offset)
            checksum = 1
            for piece in iter(lambda: f.read(8 * MIB), b""):
                checksum = zlib.adler32(piece, checksum)
        self.assertEqual(checksum, adler)
        with zipfile.ZipFile(self.installer) as archive:
            names = archive.namelist()
            self.assertEqual(names, ["file.dat"] + [name for name, _, _ in FILES])
            self.assertEqual(archive.getinfo("noise.zip").compress_type, zipfile.ZIP_STORED)
            self.assertEqual(archive.getinfo("noise.bin").file_size, 420 * MIB)
        # The PE checksum over the whole file: the sum of its 16-bit words with end-around
        # carry is the file read as one little-endian number modulo 0xFFFF (2^16 is 1
        # there), the checksum field taken as zero; then the file's size is added.
        pe = pefile.PE(self.installer, fast_load=True)
        field = pe.OPTIONAL_HEADER.get_file_offset() + 64
        recorded = pe.OPTIONAL_HEADER.CheckSum
        pe.close()
        remainder = 0
        with open(self.installer, "rb") as f:
            at = 0
            for piece in iter(lambda: f.read(8 * MIB), b""):
                if at <= field < at + len(piece):
                    piece = piece[:field - at] + bytes(4) + piece[field - at + 4:]
                remainder = (remainder + int.from_bytes(piece, "little")) % 0xFFFF
                at += len(piece)
        words = remainder or 0xFFFF   # a non-zero multiple folds to 0xFFFF
        self.assertEqual(recorded, (words + size) & 0xFFFFFFFF)


    def test_2_installs_silently_with_every_file_and_a_small_uninstaller(self):
        small_code, small_seconds, small_peak, output = wine([self.small, "/S", "/D=C:\\Small"])
        self.assertEqual(small_code, 0, output)
        code, seconds, peak, output = wine([self.installer, "/S", "/D=C:\\Big"])
        self.assertEqual(code, 0, output)
        for name, _, _ in FILES:
            self.assertEqual(digest(drive_c("Big", name)), self.digests[name], name)
        # The uninstaller is the image alone, without the package.
        uninstaller = os.path.getsize(drive_c("Big", "Uninstall.exe"))
        self.assertLess(uninstaller, 1 * MIB)
        print("install: %.1f s; private memory at most %.1f MiB (a small installer: %.1f MiB, "
              "%.1f s)" % (seconds, peak / MIB, small_peak / MIB, small_seconds), file=sys.stderr)
        self.assertLess(peak - small_peak, 48 * MIB, "private memory beyond a small installer's")
        code, _, _, output = wine([drive_c("Big", "Uninstall.exe"), "/S"])
        self.assertEqual(code, 0, output)
        time.sleep(1)
        self.assertFalse(os.path.exists(drive_c("Big", "noise.bin")))

    def test_3_signed_it_verifies_and_installs(self):
        key, cert = signing.throw_away_certificate(WORK)
        signed = os.path.join(WORK, "SignedSetup.exe")
        done = signing.sign(self.installer, signed, key, cert, "Big Setup")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        done = signing.verify(signed, cert)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("Succeeded", done.stdout)
        self.assertGreater(os.path.getsize(signed), os.path.getsize(self.installer))
        self.install_and_compare(signed, "Signed")
        os.remove(signed)

    def refused_interactively(self):
        """The damaged installer run with windows: the titles of the windows it shows
        before it ends (its message box answered with Enter), and its exit code."""
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        display = ":" + xvfb.stdout.readline().decode().strip()
        titles = set()
        stop = threading.Event()

        def watch():
            environment = dict(os.environ, DISPLAY=display)
            while not stop.is_set():
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                                       capture_output=True, text=True, env=environment)
                for window in found.stdout.split():
                    name = subprocess.run(["xdotool", "getwindowname", window],
                                          capture_output=True, text=True, env=environment)
                    title = name.stdout.strip()
                    titles.add(title)
                    if title == "BigSetup":
                        subprocess.run(["xdotool", "key", "--window", window, "Return"],
                                       env=environment)
                stop.wait(0.3)

        watcher = threading.Thread(target=watch)
        watcher.start()
        try:
            code, _, _, output = wine([self.installer, "/D=C:\\Damaged"], timeout=120,
                                      display=display)
        finally:
            stop.set()
            watcher.join()
            xvfb.terminate()
            xvfb.wait()
            xvfb.stdout.close()
        return titles, code, output

    def test_4_a_damaged_package_is_refused_before_anything_is_written(self):
        resources, _ = appended_location(self.installer)
        offset, length, _ = struct.unpack("<QQI", resources[131][8:])
        # Deep in the last file's data, so that the check reads all the package first.
        at = offset + length - 30 * MIB
        with open(self.installer, "r+b") as f:
            f.seek(at)
            byte = f.read(1)
            f.seek(at)
            f.write(bytes([byte[0] ^ 0x40]))
        try:
            log = drive_c("damaged.log")
            code, seconds, _, output = wine([self.installer, "/S", "/LOG=C:\\damaged.log",
                                             "/D=C:\\Damaged"])
            self.assertEqual(code, 3, output)
            with open(log, encoding="utf-8-sig") as f:
                self.assertIn("Stopped: the package is damaged", f.read())
            self.assertFalse(os.path.exists(drive_c("Damaged")))
            print("refused after checking %.2f GiB in %.2f s (the whole run under Wine)"
                  % (length / GIB, seconds), file=sys.stderr)
            # With windows: the message that says so, and no page of the wizard before it.
            titles, code, output = self.refused_interactively()
            self.assertEqual(code, 3, output)
            self.assertIn("BigSetup", titles)
            self.assertNotIn("Big Setup", titles)
            self.assertFalse(os.path.exists(drive_c("Damaged")))
        finally:
            with open(self.installer, "r+b") as f:
                f.seek(at)
                f.write(byte)


if __name__ == "__main__":
    unittest.main(verbosity=2)
