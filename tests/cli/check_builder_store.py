#!/usr/bin/env python3
"""A project file written by the builder's dialog (CRLF line ends, Windows paths), read by
the command: tarnwick.exe under Wine builds from it the package that the builder's Create
built, and the native command reads its name, texts, address and versions the same way
(given the files by their Linux paths, since the store's are Wine's).

    check_builder_store.py WINE_RUN NATIVE_TARNWICK WINDOWS_TARNWICK CREATE_TEST_FOLDER WORK
"""
import glob
import io
import os
import shutil
import subprocess
import sys
import unittest
import zipfile


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from zip_entries import content, installer_package  # noqa: E402

WINE_RUN, NATIVE, WINDOWS, CREATED, WORK = sys.argv[1:6]
del sys.argv[1:6]
PROJECT = "Three"


def package(path):
    archive = installer_package(path)
    with zipfile.ZipFile(io.BytesIO(archive)) as z:
        return [(i.filename, i.compress_type, content(z, archive, i)) for i in z.infolist()]


def unix_path(windows):
    assert windows.startswith("Z:"), windows
    return windows[2:].replace("\\", "/")


class BuilderStore(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        cls.store = os.path.join(WORK, "CreateSetup.ini")
        shutil.copy(os.path.join(CREATED, "CreateSetup.ini"), cls.store)
        with open(cls.store, "rb") as f:
            cls.text = f.read()
        built = glob.glob(os.path.join(CREATED, "installers", "*.exe"))
        cls.builders = package(built[0])

    def value(self, key):
        for line in self.text.decode("latin-1").split("\r\n"):
            if line.startswith(key + "="):
                return line[len(key) + 1:]
        return ""

    def test_the_store_is_the_builders_with_crlf(self):
        self.assertIn(b"[" + PROJECT.encode() + b"]\r\n", self.text)
        self.assertNotIn(b"\n", self.text.replace(b"\r\n", b""))

    def test_the_windows_command_builds_the_builders_package(self):
        # The text paths are longer than the 98 characters the store gives them back with
        # (the builder itself would read them cut when loading the project): given again.
        output = os.path.join(WORK, "windows.exe")
        run = subprocess.run([WINE_RUN, WINDOWS, "build", "--quiet",
                              "--store", "Z:" + self.store.replace("/", "\\"),
                              "--project", PROJECT, "--license", self.value("agreement"),
                              "--info", self.value("info"),
                              "--output", "Z:" + output.replace("/", "\\")],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(package(output), self.builders)

    def test_the_native_command_reads_the_same_project(self):
        output = os.path.join(WORK, "native.exe")
        arguments = [NATIVE, "build", "--quiet", "--store", self.store, "--project", PROJECT,
                     "--license", unix_path(self.value("agreement")),
                     "--info", unix_path(self.value("info")), "--output", output]
        for n in range(1, 100):
            path = self.value("add%02d" % n)
            if not path:
                break
            arguments += ["--add", unix_path(path)]
        run = subprocess.run(arguments, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(package(output), self.builders)


if __name__ == "__main__":
    unittest.main(verbosity=2)
