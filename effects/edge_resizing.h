#pragma once
// Edge resizing for borderless windows: sizing pointers near the edges and corners, and a press there
// starts the platform's own resize.

#include <windows.h>

#include <cstdint>

#include "effects/resize_zone.h"
#include "framework/component.h"
#include "framework/text.h"

struct ResizingState {
    framework::Component resizedWindow;  // the component of the last EnableEdgeResizing call
    std::uint8_t zone = 0;               // under the mouse at the last move (zones: effects/resize_zone.h)
    framework::ByteSet savedPointer;     // the window's own pointer, as last captured
    std::int32_t savedDragMove = 0;      // its drag-to-move value, captured with the pointer
};

extern ResizingState resizingState;

class 事件拦截类;
// The interception object whose lists the handlers go on: the program hands over its one object when
// it creates the module objects, and nullptr when it releases them.
void UseInterceptor(事件拦截类* interceptor);

// Handlers for the mouse-move and left-down lists of the window; they act on resizedWindow. A press
// that starts no resize of the window it was made on is passed on to that window.
std::int32_t WINAPI ResizeOnMouseMove(std::int32_t x, std::int32_t y, std::int32_t modifiers);
std::int32_t WINAPI ResizeOnLeftDown(std::int32_t x, std::int32_t y, std::int32_t modifiers);

// Frees the captured pointer of the resizing state if it is set.
void ReleaseSavedPointer();
