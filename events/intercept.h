#pragma once
// The event-interception class: subclasses windows and runs lists of handlers for their messages.
// An object is only its table of operations; the registry is module-level.

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "events/mouse_coordinates.h"

// Handlers are standard-call routines of 32-bit arguments. An answer of 0 keeps the message from the
// later handlers and from the window; a character handler's answer becomes the character.
using MouseHandler = std::int32_t(WINAPI*)(std::int32_t x, std::int32_t y, std::int32_t modifiers);
using KeyHandler = std::int32_t(WINAPI*)(std::int32_t virtualKey, std::int32_t modifiers);
using CharHandler = std::int32_t(WINAPI*)(std::int32_t character);
using NotifyHandler = std::int32_t(WINAPI*)();
// Message 32885: the first handler's answer is the message's result.
using MessageHandler = std::int32_t(WINAPI*)(std::int32_t wParam, std::int32_t lParam);

// A list entry is a routine's address; 0 is the empty entry every list starts with.
using HandlerAddress = std::uintptr_t;
using HandlerList = std::vector<HandlerAddress>;
constexpr HandlerAddress kEmptyHandler = 0;
constexpr UINT kMessage32885 = 32885;

class 事件拦截类 final {
public:
    virtual void Destroy();                                                     // slot 0
    virtual 事件拦截类* Copy();                                                 // slot 1
    // Subclasses a window the first time; its position in InterceptRegistry, from 1.
    virtual std::int32_t AttachWindow(HWND windowHandle);                       // slot 2
    virtual void AddLeftDownHandler(HWND windowHandle, MouseHandler routine);         // slot 3
    virtual void AddLeftUpHandler(HWND windowHandle, MouseHandler routine);           // slot 4
    virtual void AddLeftDoubleClickHandler(HWND windowHandle, MouseHandler routine);  // slot 5
    virtual void AddRightDownHandler(HWND windowHandle, MouseHandler routine);        // slot 6
    virtual void AddRightUpHandler(HWND windowHandle, MouseHandler routine);          // slot 7
    virtual void AddMouseMoveHandler(HWND windowHandle, MouseHandler routine);        // slot 8
    virtual void AddKeyDownHandler(HWND windowHandle, KeyHandler routine);            // slot 9
    virtual void AddKeyUpHandler(HWND windowHandle, KeyHandler routine);              // slot 10
    virtual void AddCharHandler(HWND windowHandle, CharHandler routine);              // slot 11
    // Kept but never called: no message reads this list, so any routine may be stored.
    virtual void AddSpareHandler(HWND windowHandle, HandlerAddress routine);          // slot 12
    virtual void AddCloseHandler(HWND windowHandle, NotifyHandler routine);           // slot 13
    virtual void AddQuitHandler(HWND windowHandle, NotifyHandler routine);            // slot 14
    virtual void AddMessage32885Handler(HWND windowHandle, MessageHandler routine);   // slot 15
};

struct InterceptRecord {
    HWND windowHandle = nullptr;
    HandlerList mouseMoveHandlers{kEmptyHandler};
    HandlerList leftDownHandlers{kEmptyHandler};
    HandlerList leftUpHandlers{kEmptyHandler};
    HandlerList leftDoubleClickHandlers{kEmptyHandler};
    HandlerList rightDownHandlers{kEmptyHandler};
    HandlerList rightUpHandlers{kEmptyHandler};
    HandlerList keyDownHandlers{kEmptyHandler};
    HandlerList keyUpHandlers{kEmptyHandler};
    HandlerList charHandlers{kEmptyHandler};
    HandlerList spareHandlers{kEmptyHandler};
    HandlerList closeHandlers{kEmptyHandler};
    HandlerList quitHandlers{kEmptyHandler};
    HandlerList message32885Handlers{kEmptyHandler};
};

// Records are only appended, so a window's position never changes during the run.
extern std::vector<InterceptRecord> InterceptRegistry;

void CreateInterceptRegistry();
// Frees each record's handler lists in field order, then the record, then the registry.
void ReleaseInterceptRegistry();

// The procedure every attached window gets. Messages of a window without a record are answered 0.
LRESULT CALLBACK InterceptWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window whose message InterceptWindowProc is handing out on the calling thread now (the
// innermost one when dispatches nest); null outside a dispatch. Handlers get no window argument,
// so this tells a handler registered on several windows whose message it has.
HWND DispatchedWindow();

// Ctrl 1, Shift 2, Alt 4, as the calling thread sees the keys now.
std::int32_t ModifierMask();

// Up to twelve arguments; the first one not given ends them, whatever follows.
constexpr std::size_t kMaxHandlerArguments = 12;
using HandlerArguments = std::array<std::optional<std::int32_t>, kMaxHandlerArguments>;
// Calls the routine as a standard-call routine of as many 32-bit arguments as were gathered.
std::int32_t InvokeHandler(HandlerAddress routine, const HandlerArguments& arguments);
