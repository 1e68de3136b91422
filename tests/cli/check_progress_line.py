#!/usr/bin/env python3
"""The progress line of the native command tarnwick: on a terminal (a pseudo-terminal
here) stderr shows one line rewritten in place, and what the terminal finally shows is
exactly what the command writes when nothing is a terminal; redirected, stderr stays
empty and stdout is the same bytes. tarnwick.exe under Wine shows the same line on the
console that Wine makes of the terminal.

    check_progress_line.py NATIVE_TARNWICK WINE_RUN WINDOWS_TARNWICK WORK_FOLDER
"""
import os
import pty
import re
import shutil
import subprocess
import sys
import unittest

NATIVE, WINE_RUN, WINDOWS, WORK = sys.argv[1:5]
del sys.argv[1:5]

ENVIRONMENT = dict(os.environ, SOURCE_DATE_EPOCH="1700000000")
LINE = re.compile(rb"^(\d+)/(\d+) files, (\d+\.\d)/(\d+\.\d) MB, (\d+) %$")
# What Wine's console adds for a terminal: the cursor hidden and shown, "erase to the end
# of the line".
ESCAPE = re.compile(rb"\x1b\[\??[0-9;]*[A-Za-z]")


def text(size, seed):
    """Lines that deflate shrinks, some megabytes of them, the same on every run."""
    lines, value, length = [], seed, 0
    while length < size:
        value = (value * 1103515245 + 12345) % 2 ** 31
        lines.append(b"row %d of input %d: %x\n" % (len(lines), seed, value))
        length += len(lines[-1])
    return b"".join(lines)[:size]


def run(arguments, terminal):
    """stdout, and stderr (through a pseudo-terminal when `terminal`) of one run."""
    if not terminal:
        done = subprocess.run(arguments, capture_output=True, env=ENVIRONMENT, check=True)
        return done.stdout, done.stderr
    if terminal == "both":
        master, slave = pty.openpty()
        process = subprocess.Popen(arguments, stdout=slave, stderr=slave, env=ENVIRONMENT)
        stdout = None
    else:
        master, slave = pty.openpty()
        process = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=slave,
                                   env=ENVIRONMENT)
    os.close(slave)
    shown = b""
    while True:
        try:
            piece = os.read(master, 65536)
        except OSError:   # the other end is closed
            break
        if not piece:
            break
        shown += piece
    os.close(master)
    if terminal != "both":
        stdout = process.stdout.read()
        process.stdout.close()
    if process.wait() != 0:
        raise AssertionError("tarnwick failed: %r" % shown)
    return stdout, shown


def screen(stream):
    """The lines a terminal shows after the stream: "\\r" goes back to the line's start and
    the characters after it overwrite what was there."""
    stream = ESCAPE.sub(lambda m: b"\x00" if m.group(0) == b"\x1b[K" else b"", stream)
    lines, line, column = [], bytearray(), 0
    for byte in stream:
        if byte == 0:
            del line[column:]
        elif byte == ord("\r"):
            column = 0
        elif byte == ord("\n"):
            lines.append(bytes(line).rstrip(b" "))
            line, column = bytearray(), 0
        else:
            if column < len(line):
                line[column] = byte
            else:
                line.append(byte)
            column += 1
    if line.rstrip(b" "):
        lines.append(bytes(line).rstrip(b" "))
    return lines


class ProgressLine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        cls.inputs = []
        for index, size in enumerate([3000000, 10, 2500000]):
            path = os.path.join(WORK, "input%d.txt" % index)
            with open(path, "wb") as output:
                output.write(text(size, index))
            cls.inputs.append(path)
        cls.arguments = [NATIVE, "build", "--name", "Demo", "--output",
                         os.path.join(WORK, "out", "setup.exe")]
        for path in cls.inputs:
            cls.arguments += ["--add", path]
        cls.plain_out, cls.plain_err = run(cls.arguments, terminal=False)

    def test_redirected_stderr_stays_empty(self):
        self.assertEqual(b"", self.plain_err)
        self.assertEqual(4, len(self.plain_out.splitlines()))
        self.assertTrue(self.plain_out.startswith(b"added "))

    def test_a_terminal_shows_one_line_rewritten_and_cleared(self):
        out, shown = run(self.arguments, terminal="stderr")
        self.assertEqual(self.plain_out, out, "stdout is the same with a terminal on stderr")
        self.assertNotIn(b"\n", shown, "the progress stays on one line")
        self.assertTrue(shown.startswith(b"\r"), shown[:40])
        self.assertTrue(re.search(rb"\r +\r$", shown), "cleared at the end: %r" % shown[-80:])
        updates = [u.rstrip(b" ") for u in shown.split(b"\r") if u.strip(b" ")]
        self.assertGreater(len(updates), 10, updates)
        figures = []
        for update in updates:
            match = LINE.match(update)
            self.assertTrue(match, update)
            figures.append([int(match.group(1)), float(match.group(3)), int(match.group(5))])
            self.assertEqual(b"3", match.group(2))
            self.assertEqual(b"5.2", match.group(4))
        self.assertEqual([0, 0.0, 0], figures[0])
        self.assertEqual([3, 5.2, 100], figures[-1])
        self.assertEqual(figures, sorted(figures), "the figures only grow")

    def test_lines_between_updates_stand_clean_on_the_terminal(self):
        _, shown = run(self.arguments, terminal="both")
        self.assertEqual(self.plain_out.splitlines(), screen(shown))

    def test_the_windows_command_shows_it_on_a_console(self):
        arguments = [WINE_RUN, WINDOWS, "build", "--name", "Demo", "--output",
                     "Z:" + os.path.join(WORK, "win", "setup.exe").replace("/", "\\")]
        for path in self.inputs:
            arguments += ["--add", "Z:" + path.replace("/", "\\")]
        _, plain_err = run(arguments, terminal=False)
        self.assertEqual(b"", plain_err)
        out, shown = run(arguments, terminal="stderr")
        self.assertEqual(4, len(out.splitlines()))
        self.assertEqual([], screen(shown), "cleared at the end: %r" % shown[-80:])
        updates = [ESCAPE.sub(b"", u).rstrip(b" ") for u in shown.split(b"\r")]
        updates = [u for u in updates if u]
        self.assertGreater(len(updates), 10, updates)
        for update in updates:
            self.assertTrue(LINE.match(update), update)
        self.assertEqual(b"3/3 files, 5.2/5.2 MB, 100 %", updates[-1])

    def test_quiet_shows_no_progress(self):
        out, shown = run(self.arguments + ["--quiet"], terminal="stderr")
        self.assertEqual(b"", out)
        self.assertEqual(b"", shown)


if __name__ == "__main__":
    unittest.main()
