#pragma once
// The one way the tool chains window procedures (subclassing). A procedure put on a window sees its
// messages before every procedure beneath it and hands them on with CallBeneath; any of the tool's
// procedures can be taken off again, in any order, and the chain stays whole: the procedure above the
// one taken off is given the one beneath it.
//
// ANSI procedures: they are set with SetWindowLongA and handed on with CallWindowProcA, since the
// procedures chained here are written for ANSI messages (the event interception's character
// handlers get and give back an ANSI code page character). On a Unicode window Windows translates
// text messages (WM_CHAR, WM_SETTEXT, WM_GETTEXT) through the ANSI code page on their way through
// such a procedure; none of the windows they are put on carries text outside ASCII in its own title,
// and their controls' texts are windows of their own, not subclassed.
//
// The order is the order procedures go on in: the last one put on is outermost and sees a message
// first, before it can change it or keep it from those beneath. So a window puts on first the
// procedures that must see its messages last; on MainWindow the calibration's menu entry goes on
// before the created handler switches edge docking on, whose procedure must be outermost (it sees a
// drag's WM_MOVING before any other procedure moves the window).
//
// A procedure that is off is passed by wherever the chain calls it. One that a procedure not the
// tool's calls directly (the skin library keeps its own chain) is called even when off, so every
// procedure that can be taken off begins with the one check:
//     if (!framework::SubclassIsOn(hwnd, Proc)) return framework::CallBeneath(Proc, hwnd, message, wParam, lParam);
//
// Calls for a window are made on its thread; the chains of windows on different threads may be
// changed at the same time.

#include <windows.h>

namespace framework {

// Puts the procedure outermost on the window. False when the window is not one of this process's or
// the procedure is on it already (the chain is left as it is then). A procedure taken off while a
// procedure that is not the tool's sat above it is still in the chain: putting it on again makes it
// act again where it is.
bool Subclass(HWND window, WNDPROC procedure);
// Takes the procedure off the window wherever it sits among the tool's procedures. Beneath a
// procedure that is not the tool's (whose way on cannot be rewritten) it stays in the chain, and
// SubclassIsOn tells it to only hand messages on.
void RemoveSubclass(HWND window, WNDPROC procedure);
// False once the procedure was taken off: a procedure that is still called then hands the message on
// untouched.
bool SubclassIsOn(HWND window, WNDPROC procedure);
// How a chained procedure hands a message on: to the procedure beneath it. After WM_NCDESTROY the
// window's chain is forgotten.
LRESULT CallBeneath(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure beneath it that is on, passing by those that are off; nullptr when it is not in the
// window's chain.
WNDPROC ProcedureBeneath(HWND window, WNDPROC procedure);

}  // namespace framework
