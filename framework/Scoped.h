#pragma once
#include <windows.h>
#include <objbase.h>

#include "NonCopyable.h"

// Owning wrappers for what the system hands out and wants back: each releases its object
// with itself, and none can be copied. Close/Release/Delete give it back earlier.

// A kernel handle; both 0 and INVALID_HANDLE_VALUE mean none.
class ScopedHandle : private NonCopyable {
public:
    explicit ScopedHandle(HANDLE handle = 0) : m_handle(handle) {}
    ~ScopedHandle() { Close(); }
    bool IsSet() const { return m_handle && m_handle != INVALID_HANDLE_VALUE; }
    operator HANDLE() const { return m_handle; }
    void Attach(HANDLE handle) { Close(); m_handle = handle; }
    void Close() {
        if (IsSet()) ::CloseHandle(m_handle);
        m_handle = 0;
    }

private:
    HANDLE m_handle;
};

// A loaded library.
class ScopedLibrary : private NonCopyable {
public:
    explicit ScopedLibrary(HMODULE module = 0) : m_module(module) {}
    ~ScopedLibrary() { Free(); }
    bool IsSet() const { return m_module != 0; }
    operator HMODULE() const { return m_module; }
    void Attach(HMODULE module) { Free(); m_module = module; }
    void Free() {
        if (m_module) ::FreeLibrary(m_module);
        m_module = 0;
    }

private:
    HMODULE m_module;
};

// An open registry key; pass Out() to the call that opens it.
class ScopedRegKey : private NonCopyable {
public:
    ScopedRegKey() : m_key(0) {}
    ~ScopedRegKey() { Close(); }
    operator HKEY() const { return m_key; }
    HKEY* Out() { Close(); return &m_key; }
    void Close() {
        if (m_key) ::RegCloseKey(m_key);
        m_key = 0;
    }

private:
    HKEY m_key;
};

// A COM interface pointer; pass Out() to the call that fills it.
template <class Interface>
class ScopedComPtr : private NonCopyable {
public:
    ScopedComPtr() : m_pointer(0) {}
    ~ScopedComPtr() { Release(); }
    Interface* operator->() const { return m_pointer; }
    Interface* Get() const { return m_pointer; }
    bool IsSet() const { return m_pointer != 0; }
    void** Out() { Release(); return (void**)&m_pointer; }
    void Release() {
        if (m_pointer) m_pointer->Release();
        m_pointer = 0;
    }

private:
    Interface* m_pointer;
};

// Memory the COM task allocator gave out (a shell item list, say).
template <class T>
class ScopedCoMemory : private NonCopyable {
public:
    ScopedCoMemory() : m_pointer(0) {}
    ~ScopedCoMemory() { ::CoTaskMemFree(m_pointer); }
    T* Get() const { return m_pointer; }
    T** Out() { ::CoTaskMemFree(m_pointer); m_pointer = 0; return &m_pointer; }

private:
    T* m_pointer;
};

// COM initialised on this thread for the wrapper's lifetime, when the system agreed.
class ScopedComInit : private NonCopyable {
public:
    ScopedComInit() : m_result(::CoInitialize(0)) {}
    ~ScopedComInit() { if (SUCCEEDED(m_result)) ::CoUninitialize(); }

private:
    HRESULT m_result;
};

// A window's client-area DC from GetDC.
class WindowDC : private NonCopyable {
public:
    explicit WindowDC(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
    ~WindowDC() { if (m_dc) ::ReleaseDC(m_window, m_dc); }
    operator HDC() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// The DC of a WM_PAINT, from BeginPaint to EndPaint.
class PaintDC : private NonCopyable {
public:
    explicit PaintDC(HWND window) : m_window(window), m_dc(::BeginPaint(window, &m_paint)) {}
    ~PaintDC() { ::EndPaint(m_window, &m_paint); }
    operator HDC() const { return m_dc; }
    const PAINTSTRUCT& Paint() const { return m_paint; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint;
    HDC m_dc;
};

// A GDI object selected into a DC; the one it replaced is selected back with the wrapper.
class SelectedObject : private NonCopyable {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(::SelectObject(dc, object)) {}
    ~SelectedObject() { if (m_previous) ::SelectObject(m_dc, m_previous); }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A GDI object of our own (font, brush, bitmap), deleted with the wrapper.
template <class Handle>
class GdiObject : private NonCopyable {
public:
    GdiObject() : m_handle(0) {}
    ~GdiObject() { Delete(); }

    Handle Get() const { return m_handle; }
    operator Handle() const { return m_handle; }
    bool IsSet() const { return m_handle != 0; }

    // Takes ownership of a new handle, deleting the one held before.
    void Attach(Handle handle) {
        Delete();
        m_handle = handle;
    }
    void Delete() {
        if (m_handle) ::DeleteObject(m_handle);
        m_handle = 0;
    }

private:
    Handle m_handle;
};

typedef GdiObject<HFONT> Font;
typedef GdiObject<HBRUSH> Brush;
typedef GdiObject<HBITMAP> Bitmap;
