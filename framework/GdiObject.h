#pragma once
#include <windows.h>
#include "NonCopyable.h"

// Owns one GDI object and deletes it with itself.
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
