#pragma once
// The window-effects class. An object is only its table of operations (the virtual table, in slot
// order); all state of the class is module-level and exists once.

#include <windows.h>

#include <cstdint>
#include <optional>

#include "framework/component.h"
#include "framework/text.h"

using OptionalInt = std::optional<std::int32_t>;

class 特效类 final {
public:
    virtual void Destroy();                                                                   // slot 0
    virtual 特效类* Copy();                                                                   // slot 1
    virtual void TypeIntoWindow(std::int32_t window, const framework::Text& text = {},       // slot 2
                                OptionalInt interval = std::nullopt);
    virtual void StartTypewriter(framework::Component editBox, const framework::Text& text,  // slot 3
                                 OptionalInt interval = std::nullopt, OptionalInt keepFullWidth = std::nullopt);
    virtual void ControlTypewriter(OptionalInt state = std::nullopt, OptionalInt interval = std::nullopt);  // slot 4
    virtual void Fade(HWND window, OptionalInt fadeIn = std::nullopt, OptionalInt duration = std::nullopt);  // slot 5
    virtual void Shake(HWND window, OptionalInt rounds = std::nullopt, OptionalInt delay = std::nullopt);    // slot 6
    virtual std::int32_t EnableEdgeDocking(framework::Component component, std::int32_t enable,             // slot 7
                                           OptionalInt hideMargin = std::nullopt, OptionalInt hideDelay = std::nullopt,
                                           OptionalInt slidePercent = std::nullopt,
                                           OptionalInt minTrackWidth = std::nullopt,
                                           OptionalInt minTrackHeight = std::nullopt);
    virtual void EnableEdgeResizing(framework::Component component);                                       // slot 8
};
