#!/usr/bin/env python3
"""The runtime's own start-up against MinGW's.

The images with the own start-up, read with pefile, carry none of what that start-up
does not handle (a TLS directory and its callbacks, .CRT initialiser tables) and keep
ASLR, DEP and their relocations. Then the same probe program, linked once with each
start-up, runs under Wine: both must log the same lines (static constructors before the
run, the x87 control word, the command line, stack probes, worker threads using msvcrt,
exit functions and static destructors after it) and end with the run's exit code.

    check_startup.py WINE_RUN OWN_PROBE.exe MINGW_PROBE.exe WORK_DIR IMAGE.exe...
"""
import os
import shutil
import subprocess
import sys

import pefile

EXPECTED = [
    "constructed before the run: yes",
    "x87 control word: 037f",
    None,  # the arguments, compared between the two start-ups
    "large frame: 1",
    "thread from CreateThread: 17",
    "thread from _beginthreadex: 17",
    "run returns 42",
    "exit function",
    "static destructor",
]
ARGUMENTS = ["two words", "\u00fc\u65e5"]


def image_problems(path):
    found = []
    pe = pefile.PE(path)
    directories = pe.OPTIONAL_HEADER.DATA_DIRECTORY
    tls = directories[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_TLS"]]
    if tls.VirtualAddress or tls.Size:
        found.append("has a TLS directory, whose callbacks the start-up does not run")
    names = [s.Name.rstrip(b"\0").decode("ascii", "replace") for s in pe.sections]
    for name in (".tls", ".CRT"):
        if name in names:
            found.append("has a %s section, which the start-up does not handle" % name)
    relocations = directories[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
    if not relocations.Size:
        found.append("has no base relocations")
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    for flag in ("IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE", "IMAGE_DLLCHARACTERISTICS_NX_COMPAT"):
        if not flags & pefile.DLL_CHARACTERISTICS[flag]:
            found.append("lacks " + flag)
    entry = pe.OPTIONAL_HEADER.AddressOfEntryPoint
    section = pe.get_section_by_rva(entry)
    if not section or not section.Characteristics & pefile.SECTION_CHARACTERISTICS[
            "IMAGE_SCN_MEM_EXECUTE"]:
        found.append("has its entry point outside the code")
    return ["%s %s" % (os.path.basename(path), p) for p in found]


def run_probe(wine_run, probe, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    status = subprocess.run([wine_run, probe] + ARGUMENTS, cwd=folder, timeout=300).returncode
    log_path = os.path.join(folder, "probe.log")
    lines = []
    if os.path.exists(log_path):
        with open(log_path, encoding="utf-8") as log:
            lines = log.read().splitlines()
    return status, lines


def main():
    wine_run, own, mingw, work = sys.argv[1:5]
    problems = []
    for image in sys.argv[5:]:
        problems += image_problems(image)

    runs = {}
    for name, probe in (("own", own), ("mingw", mingw)):
        runs[name] = run_probe(wine_run, probe, os.path.join(work, name))
    for name, (status, lines) in runs.items():
        if status != 42:
            problems.append("%s start-up: exit code %d, not the run's 42" % (name, status))
        if len(lines) != len(EXPECTED):
            problems.append("%s start-up logged %r" % (name, lines))
            continue
        for want, got in zip(EXPECTED, lines):
            if want is not None and want != got:
                problems.append("%s start-up: %r, expected %r" % (name, got, want))
    if runs["own"][1] != runs["mingw"][1]:
        problems.append("the start-ups differ:\n  own:   %r\n  mingw: %r"
                        % (runs["own"][1], runs["mingw"][1]))
    arguments = [l for l in runs["own"][1] if l.startswith("arguments: ")]
    if not arguments or ARGUMENTS[1] not in arguments[0] or ARGUMENTS[0] not in arguments[0]:
        problems.append("the command line did not arrive whole: %r" % arguments)

    for problem in problems:
        print("FAIL:", problem)
    if not problems:
        print("both start-ups logged %d matching lines; images clean" % len(EXPECTED))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
