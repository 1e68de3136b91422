// The installer's start-up, in place of MinGW's (the runtime links with -nostartfiles).
// MinGW's start-up prepares what a C program may use: argc/argv and the environment, the
// math-error and exception hooks, thread-local storage callbacks, the pseudo-relocations
// of data imported from DLLs, the C initialiser tables. This program uses none of them,
// and carrying them costs every installer kilobytes. What the program does need is here,
// step by step; Startup.ld makes the link fail if the image comes to need one of the parts
// left out, and tests/startup checks the image and runs this start-up under Wine.
//
// Left out, and why that changes nothing here:
// - argc/argv (__getmainargs): the program reads GetCommandLineW itself.
// - WinMain's arguments: the framework's run reads none of them; Windows itself applies
//   the show command of the startup information to the first window shown.
// - the unhandled-exception filter: MinGW's passes every exception on unless a signal
//   handler is installed, and the program installs none.
// - msvcrt's heap and per-thread data: msvcrt.dll sets them up itself when it loads and
//   for every thread, whoever starts the thread.
#include <windows.h>
#include <stdlib.h>

#include "framework/Application.h"

extern "C" {
// msvcrt's own: tells it to word its fatal errors in a message box, not on stderr.
void __cdecl __set_app_type(int type);

// The static constructor and destructor tables the linker builds: a -1 first, then the
// functions, then a 0.
typedef void (*TableFunction)();
extern TableFunction __CTOR_LIST__[];
extern TableFunction __DTOR_LIST__[];
}

// MinGW's start-up defines atexit (msvcrt exports it as data only). An executable's exit
// functions go into msvcrt's own table, which msvcrt set up when it loaded and which
// exit() runs: the destructors of static objects among them.
extern "C" int __cdecl atexit(void(__cdecl* function)()) {
    return _onexit((_onexit_t)function) ? 0 : -1;
}

// The .dtors table, in table order, as libgcc's __do_global_dtors does.
static void RunStaticDestructors() {
    for (TableFunction* f = __DTOR_LIST__ + 1; *f; ++f) (*f)();
}

// The .ctors table, from its end to its start, as libgcc's __do_global_ctors does; the
// .dtors table then runs at exit.
static void RunStaticConstructors() {
    int count = 0;
    while (__CTOR_LIST__[count + 1]) ++count;
    for (int i = count; i > 0; --i) __CTOR_LIST__[i]();
    atexit(RunStaticDestructors);
}

// The entry point. Windows calls it on a stack aligned to 4 bytes; the code below
// expects GCC's 16, as MinGW's start-up provides it.
extern "C" __attribute__((force_align_arg_pointer, noreturn, used)) void RuntimeStartup() {
    __set_app_type(2);  // _GUI_APP

    // The x87 control word MinGW's start-up sets (_fpreset): 64-bit precision, all
    // exceptions masked; Windows starts a process with 53-bit precision.
    __asm__ __volatile__("fninit");

    RunStaticConstructors();

    // msvcrt's exit runs the exit functions, the static destructors included, and ends
    // the process with the code, as MinGW's start-up does after WinMain. (Returning from
    // the entry point would end this thread only.)
    exit(RunApplication());
}
