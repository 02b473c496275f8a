#include "framework/subclass.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace framework {
namespace {

// A window and procedure pair has at most one link. With on false the link still serves
// CallBeneath, because a foreign procedure above goes on calling this one.
struct Link {
    HWND window;
    WNDPROC procedure;
    WNDPROC beneath;
    bool on;
};

// Every window's links, each window's in the order they were put on (outermost last). The lock is
// never held while a procedure runs.
std::mutex linksLock;
std::vector<Link> links;

// The caller holds linksLock; the iterator is good only until the list next changes.
std::vector<Link>::iterator Find(HWND window, WNDPROC procedure) {
    return std::find_if(links.begin(), links.end(),
                        [&](const Link& link) { return link.window == window && link.procedure == procedure; });
}

WNDPROC CurrentProcedure(HWND window) { return reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC)); }

}  // namespace

bool Subclass(HWND window, WNDPROC procedure) {
    DWORD process = 0;
    if (!GetWindowThreadProcessId(window, &process) || process != GetCurrentProcessId()) return false;
    std::lock_guard lock(linksLock);
    if (const auto found = Find(window, procedure); found != links.end()) {
        if (found->on) return false;
        // The procedure is still in the chain here, so installing it again would make it its own
        // successor.
        found->on = true;
        return true;
    }
    const auto beneath =
        reinterpret_cast<WNDPROC>(SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(procedure)));
    if (!beneath) return false;
    links.push_back({window, procedure, beneath, true});
    return true;
}

void RemoveSubclass(HWND window, WNDPROC procedure) {
    std::lock_guard lock(linksLock);
    const auto found = Find(window, procedure);
    if (found == links.end() || !found->on) return;
    if (CurrentProcedure(window) == procedure) {
        SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(found->beneath));
        links.erase(found);
        return;
    }
    // With A beneath B beneath C, taking B off finds C, whose beneath is B, and gives it A
    // instead.
    const auto above = std::find_if(links.begin(), links.end(),
                                    [&](const Link& link) { return link.window == window && link.beneath == procedure; });
    if (above == links.end()) {
        found->on = false;
        return;
    }
    above->beneath = found->beneath;
    links.erase(found);
}

bool SubclassIsOn(HWND window, WNDPROC procedure) {
    std::lock_guard lock(linksLock);
    const auto found = Find(window, procedure);
    return found != links.end() && found->on;
}

LRESULT CallBeneath(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The lookup releases the lock before the call, since a procedure may itself call Subclass or
    // RemoveSubclass and the mutex is not recursive.
    const WNDPROC beneath = ProcedureBeneath(window, procedure);
    const LRESULT result = beneath ? CallWindowProcA(beneath, window, message, wParam, lParam)
                                   : DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // A later window may get the same handle value: it starts with a chain of its own.
        std::lock_guard lock(linksLock);
        if (const auto found = Find(window, procedure); found != links.end()) links.erase(found);
    }
    return result;
}

WNDPROC ProcedureBeneath(HWND window, WNDPROC procedure) {
    std::lock_guard lock(linksLock);
    auto found = Find(window, procedure);
    if (found == links.end()) return nullptr;
    WNDPROC beneath = found->beneath;
    while ((found = Find(window, beneath)) != links.end() && !found->on) beneath = found->beneath;
    return beneath;
}

}  // namespace framework
