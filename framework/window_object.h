#pragma once
// One base for the C++ object behind a window: attached at WM_NCCREATE, every message forwarded
// to its HandleMessage, detached at WM_NCDESTROY. Either the window owns the object (deleted with
// it, on every path, a creation refused at any point included) or the object owns the window.
//
//     class Panel : public framework::WindowObject<Panel> {
//         friend class framework::WindowObject<Panel>;
//         LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);  // ends in DefWindowProc
//     };
//     WindowObject<Panel>::RegisterPlainClass(L"Panel");
//     Panel* panel = WindowObject<Panel>::CreateOwned(std::make_unique<Panel>(), creation);
//
// Every window of the tool is made from a WindowCreation by CreateWindowFrom: its own windows
// through WindowObject, the system's controls (STATIC, BUTTON, EDIT) by CreateSystemControl.

#include <windows.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace framework {

// CreateWindowEx's arguments. Char picks the call: char for an ANSI window, wchar_t for a wide one.
template <typename Char>
struct WindowCreation {
    const Char* className = nullptr;
    const Char* title = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT place{};  // screen coordinates, or the parent's client coordinates for a child
    HWND parent = nullptr;
    HMENU menuOrId = nullptr;
};

// What a window class gives its windows besides the arrow pointer.
struct ClassLook {
    HBRUSH background = nullptr;  // none: the window paints all of itself
    HICON icon = nullptr;
    UINT style = 0;  // CS_*
};

// The rectangle, at the origin, of a window with these styles (and no menu) whose client area is
// width x height: moved to its place, it is a WindowCreation's place.
inline RECT OuterRectForClient(int width, int height, DWORD style, DWORD exStyle) {
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    OffsetRect(&outer, -outer.left, -outer.top);
    return outer;
}

// Makes the window; parameter reaches its WM_NCCREATE and WM_CREATE.
inline HWND CreateWindowFrom(const WindowCreation<char>& c, void* parameter = nullptr) {
    return CreateWindowExA(c.exStyle, c.className, c.title, c.style, c.place.left, c.place.top,
                           c.place.right - c.place.left, c.place.bottom - c.place.top, c.parent, c.menuOrId,
                           GetModuleHandleA(nullptr), parameter);
}
inline HWND CreateWindowFrom(const WindowCreation<wchar_t>& c, void* parameter = nullptr) {
    return CreateWindowExW(c.exStyle, c.className, c.title, c.style, c.place.left, c.place.top,
                           c.place.right - c.place.left, c.place.bottom - c.place.top, c.parent, c.menuOrId,
                           GetModuleHandleW(nullptr), parameter);
}

// A child control of one of the system's classes, which needs no object of ours, with the font given
// (none: the system's default GUI font); the creation's style gets WS_CHILD. 0 when it was refused.
inline HWND CreateSystemControl(WindowCreation<wchar_t> creation, HFONT font = nullptr) {
    creation.style |= WS_CHILD;
    HWND control = CreateWindowFrom(creation);
    if (control) {
        const HGDIOBJ shown = font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(shown), FALSE);
    }
    return control;
}

// Whether the window is one of this process's, of the class of that name that this module
// registered. Asked anew each time: a class is registered by the first window of its kind.
inline bool IsOwnWindowOfClass(HWND window, const wchar_t* className) {
    DWORD processId = 0;
    if (!window || !GetWindowThreadProcessId(window, &processId) || processId != GetCurrentProcessId()) return false;
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    const auto atom = static_cast<ATOM>(GetClassInfoExW(GetModuleHandleW(nullptr), className, &info));
    return atom != 0 && static_cast<ATOM>(GetClassLongW(window, GCW_ATOM)) == atom;
}

// The id a WindowCreation gives a child window.
inline HMENU ChildId(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

template <typename T>
class WindowObject {
public:
    // The procedure to register for T's window class.
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // The window owns the object from this call on: it is deleted at WM_NCDESTROY, or before this
    // returns when no window was made. The object (valid while its window lives), or nullptr.
    template <typename Char>
    static T* CreateOwned(std::unique_ptr<T> object, const WindowCreation<Char>& creation) {
        T* self = object.get();
        self->ownedByWindow_ = true;
        // Released at WM_NCCREATE; a creation refused before it leaves the object here to go.
        self->pendingOwner_ = &object;
        return Make(self, creation) ? self : nullptr;
    }

    // The object owns the window, and destroys it before it goes (its destructor, say).
    template <typename Char>
    HWND CreateWindowFor(const WindowCreation<Char>& creation) {
        return Make(static_cast<T*>(this), creation);
    }

    // Registers the class whose windows are T's, with the arrow pointer and the look given; a class
    // registered already stays as it was.
    template <typename Char>
    static void RegisterPlainClass(const Char* name, const ClassLook& look = {}) {
        std::conditional_t<std::is_same_v<Char, char>, WNDCLASSA, WNDCLASSW> windowClass{};
        windowClass.style = look.style;
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = look.icon;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = look.background;
        windowClass.lpszClassName = name;
        RegisterClassT(windowClass);
    }

    HWND window() const { return window_; }

protected:
    WindowObject() = default;
    ~WindowObject() = default;
    WindowObject(const WindowObject&) = delete;
    WindowObject& operator=(const WindowObject&) = delete;

private:
    static void RegisterClassT(const WNDCLASSA& windowClass) { RegisterClassA(&windowClass); }
    static void RegisterClassT(const WNDCLASSW& windowClass) { RegisterClassW(&windowClass); }
    template <typename Char>
    static HWND Make(T* self, const WindowCreation<Char>& creation) {
        T* const outer = std::exchange(creating_, self);  // a window made inside another's creation
        HWND hwnd = CreateWindowFrom(creation, self);
        creating_ = outer;  // self may be gone already: a window refused after WM_NCCREATE took it along
        return hwnd;
    }

    static LRESULT DefaultProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return IsWindowUnicode(hwnd) ? DefWindowProcW(hwnd, message, wParam, lParam)
                                     : DefWindowProcA(hwnd, message, wParam, lParam);
    }

    static LRESULT Attach(HWND hwnd, WPARAM wParam, LPARAM lParam);
    void Detach();
    static T* Attached(HWND hwnd) { return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

    // The object this thread is making a window for. Another program can send or post WM_NCCREATE
    // with a pointer of its choosing: only the one for the window being made attaches, once.
    static inline thread_local T* creating_ = nullptr;

    HWND window_ = nullptr;
    bool ownedByWindow_ = false;
    std::unique_ptr<T>* pendingOwner_ = nullptr;
};

template <typename T>
LRESULT CALLBACK WindowObject<T>::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    T* self = Attached(hwnd);
    if (message == WM_NCCREATE && !self && creating_) return Attach(hwnd, wParam, lParam);
    if (message == WM_NCCREATE && self) return FALSE;
    if (!self) return DefaultProcedure(hwnd, message, wParam, lParam);
    if (message != WM_NCDESTROY) return self->HandleMessage(message, wParam, lParam);
    const LRESULT result = self->HandleMessage(message, wParam, lParam);
    self->Detach();
    if (self->ownedByWindow_) delete self;
    return result;
}

// Attached here: messages arrive before CreateWindowEx returns. The window takes the object over
// only once it has accepted WM_NCCREATE; one refused there goes back to whoever made it.
template <typename T>
LRESULT WindowObject<T>::Attach(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    T* self = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (self != creating_) return DefaultProcedure(hwnd, WM_NCCREATE, wParam, lParam);
    creating_ = nullptr;
    self->window_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    const LRESULT accepted = self->HandleMessage(WM_NCCREATE, wParam, lParam);
    if (!accepted) {
        self->Detach();
        return FALSE;
    }
    if (self->pendingOwner_) self->pendingOwner_->release();
    self->pendingOwner_ = nullptr;
    return accepted;
}

template <typename T>
void WindowObject<T>::Detach() {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    window_ = nullptr;
}

}  // namespace framework
