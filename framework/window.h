#pragma once
// Windows built from a form description held in code.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/component_reference.h"
#include "framework/text.h"

namespace framework {

enum class ControlKind { PictureBox, Label, TransparentLabel, EditBox, Timer };

struct FontForm {
    std::wstring face;
    int height = 0;  // character height in pixels
    int weight = FW_NORMAL;
    int charset = DEFAULT_CHARSET;
};

using TickHandler = void (*)();
// Runs inside CreateFromForm once every control exists, with the new window's component.
using CreatedHandler = void (*)(Component window);
// A handler that may give a result or none; only a given false cancels a close.
using CanCloseHandler = std::optional<bool> (*)();

struct ControlForm {
    const char* name = "";
    ControlKind kind = ControlKind::PictureBox;
    int parent = 0;  // 0: the window; otherwise the number (from 1) of an earlier control
    int left = 0, top = 0, width = 0, height = 0;
    bool border = false;
    COLORREF textColour = RGB(0, 0, 0);
    std::optional<COLORREF> background;  // none: nothing is painted beneath the text
    Text text;                           // code page 936
    int pictureResource = 0;             // RCDATA id of a picture (JPEG, GIF, BMP), stretched to fill
    std::optional<FontForm> font;        // none: the system's default GUI font
    bool wordWrap = false;
    bool multiLine = false;  // edit boxes
    TickHandler onTick = nullptr;
};

struct WindowForm {
    Text title;  // code page 936
    int width = 0, height = 0;  // outer size
    bool centred = true;        // on the primary screen; otherwise the stored place is used
    int storedLeft = 0, storedTop = 0;
    int border = kBorderFixed;
    bool systemMenu = true, minimiseButton = true, maximiseButton = true;
    bool topMost = false;
    bool visible = true;
    COLORREF background = RGB(255, 255, 255);
    int iconResource = 0;
    std::vector<ControlForm> controls;
    CreatedHandler onCreated = nullptr;
    CanCloseHandler onCanClose = nullptr;
};

// Creates the window and all its controls, then runs its created handler, before it returns.
// A window that cannot be created takes the fatal-error path.
Component CreateFromForm(const WindowForm& form);

// A top-level window made from a form with that title (code page 936), of this process or any other
// of the desktop; 0 when there is none.
HWND FindFormWindow(const Text& title);

// The component of control number n (from 1) of a window.
inline Component ControlOf(Component window, int n) { return {window.window, n}; }


}  // namespace framework
