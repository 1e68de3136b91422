// The C++ runtime hooks a program needs, over the C library's heap. libstdc++'s own
// operator new brings the exception machinery with it, which would multiply the size of
// a small program; these few lines replace it. malloc rather than HeapAlloc: zlib's
// inflate allocates through it already, so the program imports one heap, not two.
#include <windows.h>
#include <stdlib.h>
#include <new>

void* operator new(size_t size) { return malloc(size ? size : 1); }
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return operator new(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return operator new(size); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }

// A pure virtual call is a programming error; end the process instead of pulling in
// std::terminate and its dependencies.
extern "C" void __cxa_pure_virtual() { ExitProcess(3); }
