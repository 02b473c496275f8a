#pragma once
// Component references: a window of the framework together with one of its controls; control 0 is
// the window itself. They are plain values, safe to copy to any thread: every property access looks
// the window up anew, so a reference to a window that is gone reads 0 and writes nothing.

#include <windows.h>

#include <cstdint>
#include <functional>

#include "framework/component_reference.h"
#include "framework/text.h"

namespace framework {

bool ComponentExists(Component component);
// The control's own window handle (the window's for control 0); 0 for timers and missing controls.
HWND ComponentHandle(Component component);

// Geometry in pixels: screen coordinates for a window, the parent's client coordinates for a control.
// Reads and writes are safe from any thread; a write moves or sizes the window at once.
int GetLeft(Component component);
int GetTop(Component component);
int GetWidth(Component component);
int GetHeight(Component component);
void SetLeft(Component component, int left);
void SetTop(Component component, int top);
void SetWidth(Component component, int width);
void SetHeight(Component component, int height);

// UI-thread properties of a window or windowed control.
int GetBorderStyle(Component component);
void SetBorderStyle(Component component, int style);
// Empty: the default pointer; one byte n: standard shape n; longer: the data of a cursor file.
ByteSet GetMousePointer(Component component);
void SetMousePointer(Component component, const ByteSet& pointer);
// 1: a left press on the window's body moves the window.
int GetDragToMove(Component component);
void SetDragToMove(Component component, int value);

void ActivateWindow(Component component);
void RefreshWindow(Component component);

// The timer rule: the same period again changes nothing (the phase is kept); above 0 (re)starts;
// 0 or less stops. A write from another thread is queued for the window's own thread and applied
// there; once the window is gone it does nothing. Ticks always arrive on the window's thread.
void SetTimerPeriod(Component timer, int periodMs);
// Work for the own thread of a form window or a job inbox (framework/job_inbox.h), from any thread:
// queued for it and run there, as a timer's period is; nothing once the window is gone.
void RunOnWindowThread(HWND window, std::function<void()> job);
// The period the timer runs with, as last applied on the window's thread; 0 for a missing timer and
// for one the system would not start.
int GetTimerPeriod(Component timer);

// The text of a label as the form gave it (code page 936 bytes); an edit box's as it now stands.
Text GetControlText(Component component);
// Appends at the end of an edit box (caret to the end, scrolled into view). Safe from any thread:
// the edit box's own thread does the insertion.
void AppendToEditBox(Component editBox, const Text& text);

}  // namespace framework
