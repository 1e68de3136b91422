/* Given to the runtime's link beside the default linker script: the facts that the
   start-up of Startup.cpp relies on, checked at each link, so that a change which needs
   a part of MinGW's start-up that it leaves out fails to build instead of failing when an
   installer runs. */

/* Data imported from a DLL without dllimport (auto-import) needs pseudo-relocations, and
   only MinGW's start-up applies them. */
ASSERT(___RUNTIME_PSEUDO_RELOC_LIST_END__ == ___RUNTIME_PSEUDO_RELOC_LIST__,
       "the runtime imports DLL data through pseudo-relocations, which its start-up does not apply: declare the data dllimport")

/* Thread-local storage: MinGW's TLS directory (tlssup) and its callbacks, or GCC's
   emulated thread-locals, whose destructors rely on them. */
ASSERT(!DEFINED(__tls_used) && !DEFINED(___emutls_get_address),
       "the runtime uses thread-local storage, which its start-up does not set up")

/* C initialisers and terminators in .CRT$X* tables, which MinGW's start-up runs. */
ASSERT(___crt_xc_end__ == ___crt_xc_start__ && ___crt_xi_end__ == ___crt_xi_start__ &&
       ___crt_xp_end__ == ___crt_xp_start__ && ___crt_xt_end__ == ___crt_xt_start__,
       "the runtime has .CRT initialisers or terminators, which its start-up does not run")

/* ld 2.40 can crash (signal 11) when a library member is first needed by the code that
   link-time optimisation produces: GCC leaves the functions it knows as built-in (msvcrt's
   memcpy, malloc, exit...) and the helpers it calls itself (libgcc's stack probe) out of
   the symbol tables it gives the linker, and MinGW's start-up hid that by referring to
   most of them. Naming them here brings them in at the start. An msvcrt function named
   and not used costs an import entry; a libgcc helper costs its code, so only the used
   ones are named. If the link ever crashes, name here what the optimised code newly calls
   (the undefined symbols of the ltrans object that -save-temps keeps): for example
   ___udivdi3 and ___umoddi3 once the code divides 64-bit numbers. */
EXTERN(_memcpy _memmove _memset _memcmp _memchr _strlen _malloc _calloc _free _exit)
EXTERN(___chkstk_ms)
