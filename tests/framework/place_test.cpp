// Writing one of a window's four place properties leaves the other three as they were.
#include <gtest/gtest.h>
#include <windows.h>

#include "framework/component.h"
#include "framework/window.h"
#include "support/message_queue.h"

namespace {

constexpr int kWidth = 243, kHeight = 478;
WNDPROC formProc = nullptr;

// A minimum track size above the window's size, as the docked MainWindow has: given its own size
// again, an overlapped window is pulled up to this.
LRESULT CALLBACK LargerMinimum(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETMINMAXINFO) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {kWidth + 2, kHeight + 5};
        return 0;
    }
    return CallWindowProcA(formProc, hwnd, message, wParam, lParam);
}

TEST(Place, EachWriteKeepsTheOtherValues) {
    framework::WindowForm form;
    form.title = "place test";
    form.width = kWidth;
    form.height = kHeight;
    form.visible = false;
    const framework::Component window = framework::CreateFromForm(form);
    formProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LargerMinimum)));
    const int left = framework::GetLeft(window), top = framework::GetTop(window);

    framework::SetLeft(window, 30 - kWidth);
    framework::SetTop(window, 7);
    EXPECT_EQ(framework::GetLeft(window), 30 - kWidth);
    EXPECT_EQ(framework::GetTop(window), 7);
    EXPECT_EQ(framework::GetWidth(window), kWidth);
    EXPECT_EQ(framework::GetHeight(window), kHeight);

    framework::SetLeft(window, left);
    framework::SetTop(window, top);
    framework::SetWidth(window, kWidth + 20);
    EXPECT_EQ(framework::GetWidth(window), kWidth + 20);
    EXPECT_EQ(framework::GetLeft(window), left);
    EXPECT_EQ(framework::GetTop(window), top);
    framework::SetHeight(window, kHeight + 30);
    EXPECT_EQ(framework::GetHeight(window), kHeight + 30);
    EXPECT_EQ(framework::GetLeft(window), left);
    DestroyAndDrainQuit(window.window);
}

}  // namespace
