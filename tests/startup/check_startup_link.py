#!/usr/bin/env python3
"""The link-time checks of runtime/app/Startup.ld: a program with the runtime's start-up
links as the runtime does (optimised at the link, its C library calls made only by the
optimised code), and fails to link, saying why, when it comes to need what that start-up
does not handle: data imported through pseudo-relocations, thread-local storage, .CRT
initialisers.

    check_startup_link.py C++_COMPILER SOURCE_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys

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


def main():
    compiler, source_dir, work = sys.argv[1:4]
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
    for problem in problems:
        print("FAIL:", problem)
    if not problems:
        print("clean program linked; %d faults refused" % len(FAULTS))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
