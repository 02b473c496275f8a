#pragma once
// A component reference: a window of the framework together with one of its controls; control 0 is
// the window itself. A plain value, safe to copy to any thread (framework/component.h reads and
// writes its properties). Its border styles too, which a window's form names.

#include <windows.h>

namespace framework {

struct Component {
    HWND window = nullptr;
    int control = 0;
    friend bool operator==(const Component&, const Component&) = default;
};

constexpr int kBorderNone = 0;
constexpr int kBorderFixed = 1;
constexpr int kBorderSizable = 2;

}  // namespace framework
