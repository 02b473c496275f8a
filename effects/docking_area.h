#pragma once
// Where docking reads the desktop: the monitor a window is on, its work area, the other monitors and
// the taskbar's window. Any thread; each call reads them anew, so a monitor or taskbar that changed
// counts at once.

#include <windows.h>

#include "effects/docking_rules.h"

// The area of the monitor the window is on (the nearest one when it is on none).
DockingArea DockingAreaOfWindow(HWND window);
// The area of the monitor the rectangle is most on (the nearest one when it is on none).
DockingArea DockingAreaOfRect(const RECT& rect);
