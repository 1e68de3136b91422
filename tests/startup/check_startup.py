#!/usr/bin/env python3
"""The runtime's own start-up (runtime/app/Startup.cpp) against MinGW's.

run: the images with the own start-up, read with pefile, carry none of what that start-up
does not handle (a TLS directory and its callbacks, .CRT initialiser tables) and keep
ASLR, DEP and their relocations. Then the same probe program, linked once with each
start-up, runs under Wine: both must log the same lines (static constructors before the
run, the x87 control word, the command line, stack probes, worker threads using msvcrt,
exit functions and static destructors after it) and end with the run's exit code.

link: a program with the own start-up links as the runtime does (optimised at the link,
its C library calls made only by the optimised code), and fails to link, saying why, when
it comes to need what that start-up does not handle (runtime/app/Startup.ld): data
imported through pseudo-relocations, thread-local storage, .CRT initialisers.

    check_startup.py run WINE_RUN OWN_PROBE.exe MINGW_PROBE.exe WORK_DIR IMAGE.exe...
    check_startup.py link C++_COMPILER SOURCE_DIR WORK_DIR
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


def check_run(wine_run, own, mingw, work, *images):
    problems = []
    for image in images:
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

    return problems, "both start-ups logged %d matching lines; images clean" % len(EXPECTED)


PROGRAM = r"""
#include <stdlib.h>
#include <string.h>
int RunApplication() {
    char* text = (char*)malloc(64);
    if (!text) return 1;
    memset(text, 0, 64);
    memcpy(text, "start-up", 9);
    int length = (int)strlen(text);
    free(text);
    return length;
}
"""

# name, the code that needs it, what the link must say
FAULTS = [
    ("pseudo-relocation", "extern char _iob[];\nchar* Fault(void) { return _iob + 40; }\n",
     "pseudo-relocations"),
    ("thread-local", "__thread int counter;\nint Fault(void) { return ++counter; }\n",
     "thread-local storage"),
    ("initialiser",
     "static void Initialise(void) {}\n"
     "__attribute__((section(\".CRT$XCU\"), used)) static void (*entry)(void) = Initialise;\n"
     "int Fault(void) { return 0; }\n",
     ".CRT initialisers"),
]


def link(compiler, source_dir, folder, fault):
    startup = os.path.join(source_dir, "runtime", "app")
    with open(os.path.join(folder, "program.cpp"), "w") as f:
        f.write(PROGRAM)
    inputs = [os.path.join(startup, "Startup.cpp"), os.path.join(folder, "program.cpp")]
    if fault is not None:
        with open(os.path.join(folder, "fault.c"), "w") as f:
            f.write(fault)
        inputs += ["-x", "c", os.path.join(folder, "fault.c"), "-x", "none",
                   "-Wl,-u,_Fault"]
    command = [compiler, "-I" + source_dir, "-Os", "-flto", "-flto-partition=none",
               "-fno-exceptions", "-fno-rtti", "-fno-asynchronous-unwind-tables",
               "-static", "-s", "-mwindows", "-Wl,--gc-sections", "-nostartfiles",
               "-Wl,-e,_RuntimeStartup", os.path.join(startup, "Startup.ld")] + inputs + [
               "-o", os.path.join(folder, "program.exe")]
    done = subprocess.run(command, capture_output=True, text=True, timeout=300)
    return done.returncode, done.stdout + done.stderr


def check_link(compiler, source_dir, work):
    problems = []
    for name, fault, message in [("clean", None, None)] + FAULTS:
        folder = os.path.join(work, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        status, output = link(compiler, source_dir, folder, fault)
        if fault is None and status != 0:
            problems.append("the clean program does not link:\n" + output)
        if fault is not None and (status == 0 or message not in output):
            problems.append("%s: the link %s:\n%s" % (
                name, "succeeded" if status == 0 else "failed for another reason", output))
    return problems, "clean program linked; %d faults refused" % len(FAULTS)


def main():
    check = {"run": check_run, "link": check_link}[sys.argv[1]]
    problems, success = check(*sys.argv[2:])
    for problem in problems:
        print("FAIL:", problem)
    if not problems:
        print(success)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
