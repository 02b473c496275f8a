// MainWindow as the player sees it: place, frame, controls, colours and texts.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "app/main_window.h"
#include "main_window_fixture.h"
#include "framework/handles.h"
#include "support/message_queue.h"

namespace {

// Code page 936 bytes of a UTF-8 text, made through the system's own conversion.
std::string Cp936(const char* utf8) {
    // A length of -1 makes the conversion run through the terminating null and count it, so the
    // sizes here and below are one more than the text.
    const int wideSize = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), wideSize);
    const int size = WideCharToMultiByte(936, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(936, 0, wide.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    // Drops the converted terminator, which would otherwise make the result one byte longer than
    // the control's text. For "VIP至尊" the sizes are 6 wide characters, then 8 bytes, and 7 bytes
    // remain: three letters and two characters of two bytes each.
    bytes.pop_back();
    return bytes;
}

// Renders a control's own painting into a bitmap, whatever covers it on the shared test screen.
class ControlPicture {
public:
    // Has the control paint into a memory bitmap and copies out every pixel, so at() and count()
    // need neither the DC nor the control afterwards.
    explicit ControlPicture(HWND control) {
        GetClientRect(control, &size_);
        framework::WindowDC screen(nullptr);
        dc_ = std::make_unique<framework::MemoryDC>(screen.get());
        // Compatible with the screen DC, not with the memory DC: a new memory DC holds a
        // monochrome bitmap, and one made to match it would lose the colours.
        bitmap_.reset(CreateCompatibleBitmap(screen.get(), size_.right, size_.bottom));
        framework::SelectedObject selected(dc_->get(), bitmap_.get());
        // PRF_CLIENT without PRF_CHILDREN asks for the control's own client area, not for its
        // child windows.
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_->get()), PRF_CLIENT);
        // Row by row from the top, the order in which at() computes its index. This must run while
        // the bitmap is still selected.
        for (int y = 0; y < size_.bottom; ++y)
            for (int x = 0; x < size_.right; ++x) pixels_.push_back(GetPixel(dc_->get(), x, y));
    }
    // The point must lie inside the client area, as the index is not checked. In a picture 240
    // wide and 456 high, (239, 455) gives 455 * 240 + 239 = 109439, the last of 109440 pixels.
    COLORREF at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * size_.right + x)]; }
    // The right and bottom edges of the area are excluded, as usual for a RECT: {190, 45, 233, 61}
    // covers 43 by 16 pixels.
    int count(RECT area, const std::function<bool(COLORREF)>& match) const {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) n += match(at(x, y)) ? 1 : 0;
        return n;
    }

private:
    // From GetClientRect, so left and top are 0 and right and bottom are the width and height.
    RECT size_{};
    std::unique_ptr<framework::MemoryDC> dc_;
    framework::GdiObject<HBITMAP> bitmap_;
    std::vector<COLORREF> pixels_;
};

// Ranges instead of one exact colour, because smoothed text blends into its background at the
// edges. Magenta, RGB(255, 0, 255), fails on its blue part, so the frame never counts as red.
bool Reddish(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 90 && GetBValue(c) < 90; }
bool Greenish(COLORREF c) { return GetGValue(c) > 150 && GetRValue(c) < 90 && GetBValue(c) < 90; }

using MainWindowTest = MainWindowSuite;

// All tests here read the one window the suite creates; a test that moved or changed it would
// affect those that run after it.
TEST_F(MainWindowTest, CentredWithItsFrame) {
    HWND hwnd = MainWindow.self.window;
    ASSERT_TRUE(IsWindow(hwnd));
    RECT rect;
    GetWindowRect(hwnd, &rect);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Integer division drops the half pixel: on a screen 1024 wide, (1024 - 243) / 2 is 390.
    EXPECT_EQ(rect.left, (screenWidth - 243) / 2);  // not the stored (50, 50)
    EXPECT_EQ(rect.top, (screenHeight - 478) / 2);
    EXPECT_EQ(rect.right - rect.left, 243);
    EXPECT_EQ(rect.bottom - rect.top, 478);

    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
    // plain truth test would pass with either one alone.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

    wchar_t title[32] = {};
    GetWindowTextW(hwnd, title, 32);
    EXPECT_STREQ(title, L"Quorvel");
    EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
}

TEST_F(MainWindowTest, ControlsSitAtTheirPlaces) {
    struct Place {
        const char* name;
        framework::Component component;
        int left, top, width, height;
    };
    // The boxes fit together: the banner ends at 2 + 62 = 64, just above the help text at 66,
    // which ends at 66 + 382 = 448 inside the frame's 456. Moving one means checking its
    // neighbours and the pixel positions in the colour test.
    const Place places[] = {
        {"图片框1", MainWindow.图片框1, 0, 0, 240, 456},
        {"图片框2", MainWindow.图片框2, 2, 2, 234, 62},
        {"透明标签1", MainWindow.透明标签1, 190, 45, 43, 16},
        {"标签1", MainWindow.标签1, 2, 66, 234, 382},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        EXPECT_TRUE(framework::ComponentExists(place.component));
        EXPECT_EQ(framework::GetLeft(place.component), place.left);
        EXPECT_EQ(framework::GetTop(place.component), place.top);
        EXPECT_EQ(framework::GetWidth(place.component), place.width);
        EXPECT_EQ(framework::GetHeight(place.component), place.height);
    }
    // The banner lies on the frame and the help text beside it, both inside the magenta frame.
    EXPECT_EQ(GetParent(framework::ComponentHandle(MainWindow.图片框2)), framework::ComponentHandle(MainWindow.图片框1));
    EXPECT_EQ(GetParent(framework::ComponentHandle(MainWindow.标签1)), framework::ComponentHandle(MainWindow.图片框1));
}

TEST_F(MainWindowTest, ColoursOfFrameBannerAndTexts) {
    const ControlPicture frame(framework::ComponentHandle(MainWindow.图片框1));
    EXPECT_EQ(frame.at(0, 0), RGB(255, 0, 255));
    EXPECT_EQ(frame.at(239, 455), RGB(255, 0, 255));
    // The banner and the help text start at x = 2, so column 1 still shows the frame's own colour
    // beside them.
    EXPECT_EQ(frame.at(1, 100), RGB(255, 0, 255));

    const ControlPicture banner(framework::ComponentHandle(MainWindow.图片框2));
    // Stops at x = 180, short of the label that starts at 190. A single magenta pixel would mean
    // that the picture leaves part of its box uncovered.
    EXPECT_EQ(banner.count({0, 0, 180, 40}, [](COLORREF c) { return c == RGB(255, 0, 255); }), 0)
        << "the banner picture fills its box";
    // The area is the place of 透明标签1: 190 + 43 = 233 and 45 + 16 = 61.
    EXPECT_GT(banner.count({190, 45, 233, 61}, Reddish), 10) << "VIP label in red";

    const ControlPicture help(framework::ComponentHandle(MainWindow.标签1));
    // The last pixel of the 234 by 382 label, away from the text.
    EXPECT_EQ(help.at(233, 381), RGB(0, 0, 0)) << "black background";
    EXPECT_GT(help.count({0, 0, 234, 40}, Greenish), 50) << "green text at the top";
    EXPECT_EQ(help.count({0, 330, 234, 382}, Greenish), 0) << "the empty lines below the quick start";
}

// The comparison is byte for byte, so the three spaces that end the quick start line, the ASCII
// comma after 红牌2 and the 15 empty lines all matter.
TEST_F(MainWindowTest, TextsAreTheCodePage936Bytes) {
    const std::string expected =
        Cp936("Quorvel优势：\r\n"
              "1.老牌！经过一年多的反复测试优化，绝对稳定！快速！高效！\r\n"
              "2.创新！首创多种切牌模式功能！将来我们依然会保持活力与创新！\r\n"
              "3.用户体验好！使用简单！细节方面也一样做的最好！\r\n"
              "切牌过程中不卡顿、不掉帧！\r\n"
              "可以随意狂按快捷键！不影响脚本工作！\r\n"
              "可以随时启动脚本！不必先进游戏！\r\n"
              "4.支持面广！支持全屏！\r\n"
              "支持XP/WIN7！支持WIN8！支持64位系统！\r\n"
              "支持分辨率1600*900！支持与盒子一起用！\r\n"
              "支持台服，美服，韩服，欧服，体验服！全服可用！\r\n"
              "快速入门：黄牌1，红牌2,蓝牌3   \r\n"
              "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
              "Quorvel\r\n"
              "      黄牌1，红牌2,蓝牌3");
    const framework::Text help = framework::GetControlText(MainWindow.标签1);
    // The 29 lines as listed come to 532 bytes with the name "Quorvel" in lines 1 and 28.
    EXPECT_EQ(help.size(), 532u);
    EXPECT_EQ(help, expected);
    EXPECT_EQ(framework::GetControlText(MainWindow.透明标签1), Cp936("VIP至尊"));
}

// A period of 0 means the timer is not ticking. 时钟5 is left out because the created handler leaves
// it running, at 70.
TEST_F(MainWindowTest, TimersStartStopped) {
    for (framework::Component timer : {MainWindow.时钟2, MainWindow.时钟4, MainWindow.时钟3})
        EXPECT_EQ(framework::GetTimerPeriod(timer), 0);
}

}  // namespace
