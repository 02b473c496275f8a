#pragma once
// One small owner per Win32 handle kind. Each closes its handle exactly once and cannot be copied.

#include <windows.h>

#include <utility>

namespace framework {

// A kernel handle closed with CloseHandle (threads, waitable timers, processes, files).
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept { reset(other.release()); return *this; }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    HANDLE release() { return std::exchange(handle_, nullptr); }
    void reset(HANDLE handle = nullptr) {
        if (handle_) CloseHandle(handle_);
        handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }

private:
    HANDLE handle_ = nullptr;
};

// A device context from GetDC (the client area) or GetWindowDC (the whole window, frame included),
// given back with ReleaseDC on the same window.
class WindowDC {
public:
    enum class Area { Client, Whole };
    explicit WindowDC(HWND window, Area area = Area::Client)
        : window_(window), dc_(area == Area::Whole ? GetWindowDC(window) : GetDC(window)) {}
    ~WindowDC() { if (dc_) ReleaseDC(window_, dc_); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// A device context made with CreateCompatibleDC, deleted with DeleteDC.
class MemoryDC {
public:
    explicit MemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDC() { if (dc_) DeleteDC(dc_); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// The device context of a WM_PAINT, ended with EndPaint.
class PaintDC {
public:
    explicit PaintDC(HWND window) : window_(window) { dc_ = BeginPaint(window, &paint_); }
    ~PaintDC() { EndPaint(window_, &paint_); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// A handle given back with one call, Free::operator(): GDI objects, own cursors.
template <typename T, typename Free>
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(T handle) : handle_(handle) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept { reset(std::exchange(other.handle_, nullptr)); return *this; }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    T get() const { return handle_; }
    void reset(T handle = nullptr) {
        if (handle_) Free{}(handle_);
        handle_ = handle;
    }

private:
    T handle_ = nullptr;
};

struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DestroyOwnCursor {
    void operator()(HCURSOR cursor) const { DestroyCursor(cursor); }
};

struct FreeLocalMemory {
    void operator()(void* memory) const { LocalFree(memory); }
};
struct UnmapView {
    void operator()(void* view) const { UnmapViewOfFile(view); }
};

// Memory that a system call allocated for the caller, given back with LocalFree (a security
// descriptor or a SID's text made from one).
template <typename T>
using LocalMemory = OwnedHandle<T, FreeLocalMemory>;
// A view of a file mapping, unmapped with UnmapViewOfFile.
using MappedView = OwnedHandle<void*, UnmapView>;
// A GDI object (font, brush, pen, bitmap) deleted with DeleteObject.
template <typename T>
using GdiObject = OwnedHandle<T, DeleteGdiObject>;
// A cursor made from cursor-file data, destroyed with DestroyCursor (never a shared system cursor).
using OwnedCursor = OwnedHandle<HCURSOR, DestroyOwnCursor>;

// Selects an object into a DC for a scope and puts the old one back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, old_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A timer from SetTimer, killed by its owner. Without a window the system chooses the id, so the
// one it gave is the one kept.
class OwnedTimer {
public:
    OwnedTimer() = default;
    ~OwnedTimer() { Stop(); }
    OwnedTimer(const OwnedTimer&) = delete;
    OwnedTimer& operator=(const OwnedTimer&) = delete;

    // Replaces any earlier period and due time; false when the system made no timer.
    bool Start(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC proc = nullptr) {
        Stop();
        const UINT_PTR given = SetTimer(window, id, periodMs, proc);
        if (!given) return false;
        window_ = window;
        id_ = window ? id : given;
        return true;
    }
    void Stop() {
        if (id_) KillTimer(window_, id_);
        window_ = nullptr;
        id_ = 0;
    }
    bool running() const { return id_ != 0; }

private:
    HWND window_ = nullptr;
    UINT_PTR id_ = 0;
};

// One reference to a COM object (a stream, a picture), released with the owner.
template <typename Interface>
class ComReference {
public:
    ComReference() = default;
    explicit ComReference(Interface* object) : object_(object) {}
    ~ComReference() { reset(); }
    ComReference(ComReference&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComReference& operator=(ComReference&& other) noexcept { reset(std::exchange(other.object_, nullptr)); return *this; }
    ComReference(const ComReference&) = delete;
    ComReference& operator=(const ComReference&) = delete;

    Interface* get() const { return object_; }
    Interface* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // For a call that hands back a new reference; what was held is released first.
    Interface** put() {
        reset();
        return &object_;
    }
    void reset(Interface* object = nullptr) {
        if (object_) object_->Release();
        object_ = object;
    }

private:
    Interface* object_ = nullptr;
};

}  // namespace framework
