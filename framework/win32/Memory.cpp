// The C++ runtime hooks a program needs, over the process heap. libstdc++'s own
// operator new brings the exception machinery with it, which would multiply the size of
// a small program; these few lines replace it.
#include <windows.h>
#include <new>

void* operator new(size_t size) { return HeapAlloc(GetProcessHeap(), 0, size ? size : 1); }
void* operator new[](size_t size) { return HeapAlloc(GetProcessHeap(), 0, size ? size : 1); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return operator new(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return operator new(size); }
void operator delete(void* p) noexcept { if (p) HeapFree(GetProcessHeap(), 0, p); }
void operator delete[](void* p) noexcept { if (p) HeapFree(GetProcessHeap(), 0, p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

// A pure virtual call is a programming error; end the process instead of pulling in
// std::terminate and its dependencies.
extern "C" void __cxa_pure_virtual() { ExitProcess(3); }
