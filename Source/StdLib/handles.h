// Owners of Windows handles: each releases what it holds, and moves but does not copy.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

template <auto Release>
struct Releaser {
    void operator()(auto* handle) const { Release(handle); }
};

template <class Handle, auto Release>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, Releaser<Release>>;

using KernelHandle = Owned<HANDLE, CloseHandle>;
using FindHandle = Owned<HANDLE, FindClose>;
using RegistryKey = Owned<HKEY, RegCloseKey>;
using Library = Owned<HMODULE, FreeLibrary>;
using OwnedWindow = Owned<HWND, DestroyWindow>;
using OwnedMenu = Owned<HMENU, DestroyMenu>;
using MemoryDc = Owned<HDC, DeleteDC>;

template <class Handle>
using GdiObject = Owned<Handle, DeleteObject>;

// The file calls fail with INVALID_HANDLE_VALUE, while an empty owner holds null.
inline HANDLE null_if_invalid(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// A window's device context, for the length of a scope.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() { ReleaseDC(window_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Keeps a font, pen, brush or bitmap selected into a device context.
class [[nodiscard]] Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(dc_, previous_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Holds one reference to a COM interface, released at the end of its scope. `put` and `put_void` are for the
// functions that hand one out.
template <class Face>
struct ComRef {
    Face* face = nullptr;
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (face)
            face->Release();
    }
    Face** put() { return &face; }
    void** put_void() { return reinterpret_cast<void**>(&face); }
    explicit operator bool() const { return face != nullptr; }
    Face* operator->() const { return face; }
};
