/*
 * Owns Win32 handles: a move empties the source, while destruction and move assignment release the
 * held handle through Reset, by the call the deleter names.
 */
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <utility>

// A move-only owner of one Win32 handle; the deleter type names the call that releases it.
template <class Handle, class Deleter>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    // The source keeps a null handle, so its destructor releases nothing.
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.handle_, Handle{}));
        return *this;
    }
    ~UniqueHandle() { Reset(); }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }
    // Releases the old handle before storing the new, so the argument must not be the handle
    // already held.
    void Reset(Handle handle = Handle{}) {
        if (handle_)
            Deleter{}(handle_);
        handle_ = handle;
    }

private:
    Handle handle_{};
};

// DeleteObject fails on an object still selected into a device context, so select it out first.
struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
// For contexts made by CreateCompatibleDC; those from GetDC go back through ReleaseDC.
struct MemoryDcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct ImageListDeleter {
    void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
};

using UniqueFont = UniqueHandle<HFONT, GdiObjectDeleter>;
using UniqueBitmap = UniqueHandle<HBITMAP, GdiObjectDeleter>;
using UniqueBrush = UniqueHandle<HBRUSH, GdiObjectDeleter>;
using UniqueMemoryDc = UniqueHandle<HDC, MemoryDcDeleter>;
using UniqueImageList = UniqueHandle<HIMAGELIST, ImageListDeleter>;
