/*
 * Collects the monitor, work area, taskbar and monitor list from the system and passes them to
 * DockingAreaFrom as plain rectangles. Both public functions first turn their argument into a
 * monitor handle, then share one path.
 */
#include "effects/docking_area.h"

#include <optional>
#include <vector>

namespace {

// Runs inside EnumDisplayMonitors, so the caller's local vector is still alive; returning TRUE
// keeps the enumeration going to the next monitor.
BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT bounds, LPARAM monitors) {
    reinterpret_cast<std::vector<RECT>*>(monitors)->push_back(*bounds);
    return TRUE;
}

std::optional<RECT> TaskbarRect() {
    RECT taskbar;
    HWND window = FindWindowA("Shell_TrayWnd", nullptr);
    return window && GetWindowRect(window, &taskbar) ? std::optional<RECT>(taskbar) : std::nullopt;
}

DockingArea DockingAreaOf(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) {
        // No monitor to ask: the primary screen, whole.
        info.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        info.rcWork = info.rcMonitor;
    }
    std::vector<RECT> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return DockingAreaFrom(info.rcMonitor, info.rcWork, TaskbarRect(), monitors);
}

}  // namespace

DockingArea DockingAreaOfWindow(HWND window) { return DockingAreaOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)); }

DockingArea DockingAreaOfRect(const RECT& rect) { return DockingAreaOf(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST)); }
