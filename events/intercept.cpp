#include "events/intercept.h"

#include <utility>

#include "framework/subclass.h"
#include "util/window_helpers.h"

std::vector<InterceptRecord> InterceptRegistry;

namespace {

thread_local HWND dispatchedWindow = nullptr;

// Names the window for the length of one dispatch, and gives the outer one back when it nests.
class DispatchScope {
public:
    explicit DispatchScope(HWND hwnd) : outer_(dispatchedWindow) { dispatchedWindow = hwnd; }
    ~DispatchScope() { dispatchedWindow = outer_; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    HWND outer_;
};

using ListOfRecord = HandlerList InterceptRecord::*;

// One message on its way through a record's lists. Records are reached by index every time: a
// handler may attach windows, which can move the registry's storage.
struct Delivery {
    std::size_t record;
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

template <std::size_t>
using Word = std::int32_t;

template <std::size_t... I>
std::int32_t CallWithWords(HandlerAddress routine, [[maybe_unused]] const std::int32_t* words,
                           std::index_sequence<I...>) {
    using Routine = std::int32_t(WINAPI*)(Word<I>...);
    return reinterpret_cast<Routine>(routine)(words[I]...);
}

template <std::size_t Count>
std::int32_t CallWithCount(HandlerAddress routine, const std::int32_t* words) {
    return CallWithWords(routine, words, std::make_index_sequence<Count>{});
}

using Caller = std::int32_t (*)(HandlerAddress, const std::int32_t*);

template <std::size_t... Count>
constexpr std::array<Caller, sizeof...(Count)> MakeCallers(std::index_sequence<Count...>) {
    return {&CallWithCount<Count>...};
}

// A standard-call routine removes its own arguments, so it must be called with exactly the count it
// was written for: one caller per count.
constexpr auto kCallers = MakeCallers(std::make_index_sequence<kMaxHandlerArguments + 1>{});

// Position from 1 of the first record for the handle, 0 when there is none.
std::size_t FindRecordPosition(HWND hwnd) {
    for (std::size_t i = 0; i < InterceptRegistry.size(); ++i)
        if (InterceptRegistry[i].windowHandle == hwnd) return i + 1;
    return 0;
}

// Runs visit on every handler of the list as it stood when the walk began, while visit answers true;
// false when a handler stopped the walk. Handlers added meanwhile run from the next message on.
template <typename Visit>
bool WalkHandlers(std::size_t record, ListOfRecord list, Visit visit) {
    const std::size_t length = (InterceptRegistry[record].*list).size();
    for (std::size_t i = 0; i < length; ++i) {
        const HandlerAddress entry = (InterceptRegistry[record].*list)[i];
        if (entry == kEmptyHandler) continue;
        if (!visit(entry)) return false;
    }
    return true;
}

LRESULT PassOn(const Delivery& d) {
    return framework::CallBeneath(InterceptWindowProc, d.hwnd, d.message, d.wParam, d.lParam);
}

// Runs the list with the arguments built anew for each handler; an answer of 0 keeps the message.
template <typename Arguments>
LRESULT DispatchUntilKept(const Delivery& d, ListOfRecord list, Arguments arguments) {
    if (!WalkHandlers(d.record, list, [&](HandlerAddress entry) { return InvokeHandler(entry, arguments()) != 0; }))
        return 0;
    return PassOn(d);
}

LRESULT DispatchMouse(const Delivery& d, ListOfRecord list) {
    const MousePoint point = MouseCoordinates(static_cast<std::int32_t>(d.lParam));
    return DispatchUntilKept(d, list, [&] { return HandlerArguments{point.x, point.y, ModifierMask()}; });
}

LRESULT DispatchKey(const Delivery& d, ListOfRecord list) {
    const auto virtualKey = static_cast<std::int32_t>(d.wParam);
    return DispatchUntilKept(d, list, [&] { return HandlerArguments{virtualKey, ModifierMask()}; });
}

LRESULT DispatchNotify(const Delivery& d, ListOfRecord list) {
    return DispatchUntilKept(d, list, [] { return HandlerArguments{}; });
}

// Each handler gets the character as the one before it answered; the window gets the last answer.
LRESULT DispatchChar(Delivery d) {
    const bool passed = WalkHandlers(d.record, &InterceptRecord::charHandlers, [&](HandlerAddress entry) {
        const std::int32_t answer = InvokeHandler(entry, {static_cast<std::int32_t>(d.wParam)});
        d.wParam = static_cast<WPARAM>(static_cast<std::uint32_t>(answer));
        return answer != 0;
    });
    return passed ? PassOn(d) : 0;
}

// Only the first handler runs, and its answer is the result; the window sees the message only
// when the list has no handler.
LRESULT DispatchMessage32885(const Delivery& d) {
    std::optional<std::int32_t> answer;
    WalkHandlers(d.record, &InterceptRecord::message32885Handlers, [&](HandlerAddress entry) {
        answer = InvokeHandler(entry, {static_cast<std::int32_t>(d.wParam), static_cast<std::int32_t>(d.lParam)});
        return false;
    });
    return answer ? *answer : PassOn(d);
}

void AppendHandler(事件拦截类& interceptor, HWND windowHandle, ListOfRecord list, HandlerAddress routine) {
    const std::int32_t position = interceptor.AttachWindow(windowHandle);
    (InterceptRegistry[static_cast<std::size_t>(position) - 1].*list).push_back(routine);
}

template <typename Routine>
HandlerAddress AddressOf(Routine routine) {
    return reinterpret_cast<HandlerAddress>(routine);
}

}  // namespace

void 事件拦截类::Destroy() {}

事件拦截类* 事件拦截类::Copy() { return new 事件拦截类(*this); }

std::int32_t 事件拦截类::AttachWindow(HWND windowHandle) {
    if (const std::size_t position = FindRecordPosition(windowHandle)) return static_cast<std::int32_t>(position);
    InterceptRecord record;
    record.windowHandle = windowHandle;
    // Not tested: a handle that cannot be subclassed still gets its record, and no message.
    framework::Subclass(windowHandle, InterceptWindowProc);
    InterceptRegistry.push_back(std::move(record));
    return static_cast<std::int32_t>(InterceptRegistry.size());
}

void 事件拦截类::AddLeftDownHandler(HWND windowHandle, MouseHandler routine) {
    AppendHandler(*this, windowHandle, &InterceptRecord::leftDownHandlers, AddressOf(routine));
}

void 事件拦截类::AddLeftUpHandler(HWND windowHandle, MouseHandler routine) {
    AppendHandler(*this, windowHandle, &InterceptRecord::leftUpHandlers, AddressOf(routine));
}

void 事件拦截类::AddLeftDoubleClickHandler(HWND windowHandle, MouseHandler routine) {
    AppendHandler(*this, windowHandle, &InterceptRecord::leftDoubleClickHandlers, AddressOf(routine));
}

void 事件拦截类::AddRightDownHandler(HWND windowHandle, MouseHandler routine) {
    AppendHandler(*this, windowHandle, &InterceptRecord::rightDownHandlers, AddressOf(routine));
}

void 事件拦截类::AddRightUpHandler(HWND windowHandle, MouseHandler routine) {
    AppendHandler(*this, windowHandle, &InterceptRecord::rightUpHandlers, AddressOf(routine));
}

void 事件拦截类::AddMouseMoveHandler(HWND windowHandle, MouseHandler routine) {
    AppendHandler(*this, windowHandle, &InterceptRecord::mouseMoveHandlers, AddressOf(routine));
}

void 事件拦截类::AddKeyDownHandler(HWND windowHandle, KeyHandler routine) {
    AppendHandler(*this, windowHandle, &InterceptRecord::keyDownHandlers, AddressOf(routine));
}

void 事件拦截类::AddKeyUpHandler(HWND windowHandle, KeyHandler routine) {
    AppendHandler(*this, windowHandle, &InterceptRecord::keyUpHandlers, AddressOf(routine));
}

void 事件拦截类::AddCharHandler(HWND windowHandle, CharHandler routine) {
    AppendHandler(*this, windowHandle, &InterceptRecord::charHandlers, AddressOf(routine));
}

void 事件拦截类::AddSpareHandler(HWND windowHandle, HandlerAddress routine) {
    AppendHandler(*this, windowHandle, &InterceptRecord::spareHandlers, routine);
}

void 事件拦截类::AddCloseHandler(HWND windowHandle, NotifyHandler routine) {
    AppendHandler(*this, windowHandle, &InterceptRecord::closeHandlers, AddressOf(routine));
}

void 事件拦截类::AddQuitHandler(HWND windowHandle, NotifyHandler routine) {
    AppendHandler(*this, windowHandle, &InterceptRecord::quitHandlers, AddressOf(routine));
}

void 事件拦截类::AddMessage32885Handler(HWND windowHandle, MessageHandler routine) {
    AppendHandler(*this, windowHandle, &InterceptRecord::message32885Handlers, AddressOf(routine));
}

void CreateInterceptRegistry() { InterceptRegistry.clear(); }

// Swapped with an empty array so that the storage itself is given back, not only the records.
void ReleaseInterceptRegistry() {
    // Member destructors would run in reverse field order, so the lists are freed here first.
    static constexpr HandlerList InterceptRecord::*kListsInFieldOrder[] = {
        &InterceptRecord::mouseMoveHandlers, &InterceptRecord::leftDownHandlers,
        &InterceptRecord::leftUpHandlers,    &InterceptRecord::leftDoubleClickHandlers,
        &InterceptRecord::rightDownHandlers, &InterceptRecord::rightUpHandlers,
        &InterceptRecord::keyDownHandlers,   &InterceptRecord::keyUpHandlers,
        &InterceptRecord::charHandlers,      &InterceptRecord::spareHandlers,
        &InterceptRecord::closeHandlers,     &InterceptRecord::quitHandlers,
        &InterceptRecord::message32885Handlers,
    };
    for (InterceptRecord& record : InterceptRegistry)
        for (HandlerList InterceptRecord::*list : kListsInFieldOrder) HandlerList().swap(record.*list);
    std::vector<InterceptRecord>().swap(InterceptRegistry);
}

LRESULT CALLBACK InterceptWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::size_t position = FindRecordPosition(hwnd);
    if (position == 0) return 0;
    const Delivery d{position - 1, hwnd, message, wParam, lParam};
    const DispatchScope scope(hwnd);
    switch (message) {
    case WM_MOUSEMOVE: return DispatchMouse(d, &InterceptRecord::mouseMoveHandlers);
    case WM_LBUTTONDOWN: return DispatchMouse(d, &InterceptRecord::leftDownHandlers);
    case WM_LBUTTONUP: return DispatchMouse(d, &InterceptRecord::leftUpHandlers);
    case WM_LBUTTONDBLCLK: return DispatchMouse(d, &InterceptRecord::leftDoubleClickHandlers);
    case WM_RBUTTONDOWN: return DispatchMouse(d, &InterceptRecord::rightDownHandlers);
    case WM_RBUTTONUP: return DispatchMouse(d, &InterceptRecord::rightUpHandlers);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return DispatchKey(d, &InterceptRecord::keyDownHandlers);
    case WM_KEYUP:
    case WM_SYSKEYUP: return DispatchKey(d, &InterceptRecord::keyUpHandlers);
    case WM_CHAR: return DispatchChar(d);
    case WM_CLOSE: return DispatchNotify(d, &InterceptRecord::closeHandlers);
    case WM_QUIT: return DispatchNotify(d, &InterceptRecord::quitHandlers);
    case kMessage32885: return DispatchMessage32885(d);
    }
    return PassOn(d);
}

HWND DispatchedWindow() { return dispatchedWindow; }

std::int32_t ModifierMask() {
    // Read one after the other, Ctrl first: the order of the operands of + is not fixed.
    std::int32_t mask = QueryKeyState(VK_CONTROL) ? 1 : 0;
    mask += QueryKeyState(VK_SHIFT) ? 2 : 0;
    mask += QueryKeyState(VK_MENU) ? 4 : 0;
    return mask;
}

std::int32_t InvokeHandler(HandlerAddress routine, const HandlerArguments& arguments) {
    std::array<std::int32_t, kMaxHandlerArguments> words{};
    std::size_t count = 0;
    for (const std::optional<std::int32_t>& argument : arguments) {
        if (!argument) break;
        words[count++] = *argument;
    }
    return kCallers[count](routine, words.data());
}
