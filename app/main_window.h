#pragma once
// The tool's only window: a small skinned panel with a banner, a help text and the pick timers.

#include <optional>

#include "framework/component.h"
#include "framework/text.h"
#include "framework/window.h"

// Component references of MainWindow and its controls; set when it is created, plain values after.
struct MainWindowComponents {
    framework::Component self;
    framework::Component 图片框1;
    framework::Component 图片框2;
    framework::Component 透明标签1;
    framework::Component 标签1;
    framework::Component 时钟5;
    framework::Component 时钟2;
    framework::Component 时钟4;
    framework::Component 时钟3;
};

extern MainWindowComponents MainWindow;

// The form of MainWindow as it is created.
framework::WindowForm MainWindowForm();
// Creates MainWindow from its form; its created handler runs before this returns.
void CreateMainWindow();

void OnMainWindowCreated();
std::optional<bool> OnMainWindowCanClose();

// The panel's outline: the window's and its frame's background, and the colour key that makes them
// see-through.
inline constexpr COLORREF kOutlineKey = RGB(255, 0, 255);

// The window's texts in code page 936.
extern const char kMainWindowTitle[];
framework::Text VipLabelText();
framework::Text HelpText();
