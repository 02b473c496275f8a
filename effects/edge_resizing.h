#pragma once
// Edge resizing for borderless windows: sizing pointers near the edges and corners, and a press there
// starts the platform's own resize.

#include <windows.h>

#include <cstdint>

#include "framework/component.h"
#include "framework/text.h"

// Zones: 0 interior; 1 top-left, 2 top, 3 top-right, 4 right, 5 bottom-right, 6 bottom, 7 bottom-left,
// 8 left.
struct ResizingState {
    framework::Component resizedWindow;  // the component of the last EnableEdgeResizing call
    std::uint8_t zone = 0;               // under the mouse at the last move
    framework::ByteSet savedPointer;     // the window's own pointer, as last captured
    std::int32_t savedDragMove = 0;      // its drag-to-move value, captured with the pointer
};

extern ResizingState resizingState;

// The zone of client point (x, y) of a window width by height: 8-pixel corner squares first, then
// the bands, 4 pixels at the top and left and 3 at the right and bottom.
std::uint8_t PickResizeZone(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// The standard pointer shape of a zone's sizing arrow; 0 for the interior.
std::uint8_t SizingShapeOfZone(std::uint8_t zone);
// The hit-test code that starts the platform's resize from the zone; HTNOWHERE for the interior.
WPARAM HitTestOfZone(std::uint8_t zone);

// Handlers for the mouse-move and left-down lists of the window; they act on resizedWindow.
std::int32_t WINAPI ResizeOnMouseMove(std::int32_t x, std::int32_t y, std::int32_t modifiers);
std::int32_t WINAPI ResizeOnLeftDown(std::int32_t x, std::int32_t y, std::int32_t modifiers);

// Frees the captured pointer of the resizing state if it is set.
void ReleaseSavedPointer();
