// The panel's look when the system makes MainWindow larger than its panel: the minimum track size
// every size write pulls it up to, and the full height at a side. Read back from the screen.
#include <vector>

#include "docking_fixture.h"

namespace {

constexpr SIZE kPanelArea{239, 456};  // what of 图片框1 the client shows at 243 x 478

// The screen's pixels over a window's client area, row by row.
struct ClientPicture {
    SIZE size{};
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * size.cx + x)]; }
};

ClientPicture PictureOfClient(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    ClientPicture picture{{client.right, client.bottom}, {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.size.cx;
    info.bmiHeader.biHeight = -picture.size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const framework::WindowDC screen(nullptr);
    const framework::MemoryDC memory(screen.get());
    void* bits = nullptr;
    const framework::GdiObject<HBITMAP> bitmap(
        CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap.get()) return picture;
    {
        const framework::SelectedObject selected(memory.get(), bitmap.get());
        BitBlt(memory.get(), 0, 0, picture.size.cx, picture.size.cy, screen.get(), origin.x, origin.y, SRCCOPY);
    }
    GdiFlush();
    const auto* bgrx = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; i < picture.size.cx * picture.size.cy; ++i)
        picture.pixels.push_back(RGB((bgrx[i] >> 16) & 0xFF, (bgrx[i] >> 8) & 0xFF, bgrx[i] & 0xFF));
    return picture;
}

// Beyond what the panel covers at 243 x 478 all is see-through; over it, the same picture as then.
// Nothing of the cases lies beneath the panel, so a see-through pixel reads the bare screen, as the
// magenta margin of 图片框1 at its top-left corner does.
TEST_F(DockedPanelTest, LargerThanItsPanelItShowsNoStripeOfItsOwnBackground) {
    PumpFor(300);
    const ClientPicture own = PictureOfClient(panel_.window);
    ASSERT_EQ(own.size.cx, kPanelArea.cx);
    ASSERT_EQ(own.size.cy, kPanelArea.cy);
    const COLORREF beneath = own.at(0, 0);
    ASSERT_NE(beneath, RGB(255, 255, 255));
    ASSERT_NE(beneath, RGB(255, 0, 255)) << "the colour key is see-through";


    struct Case {
        const char* what;
        int top, height;  // written through the framework, as the docking's own writes are
    };
    const Case cases[] = {
        {"pulled up to the minimum track size", kPanelPlace.y, kWindowHeight},
        {"at full height", 0, kScreenHeight - 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        framework::SetTop(panel_, c.top);
        framework::SetHeight(panel_, c.height);
        ASSERT_EQ(framework::GetWidth(panel_), kMinTrackWidth);
        ASSERT_GE(framework::GetHeight(panel_), kMinTrackHeight);
        PumpFor(300);
        const ClientPicture larger = PictureOfClient(panel_.window);
        int changed = 0, notSeeThrough = 0;
        for (int y = 0; y < larger.size.cy; ++y) {
            for (int x = 0; x < larger.size.cx; ++x) {
                if (x < kPanelArea.cx && y < kPanelArea.cy)
                    changed += larger.at(x, y) != own.at(x, y);
                else
                    notSeeThrough += larger.at(x, y) != beneath;
            }
        }
        EXPECT_EQ(changed, 0) << "pixels of the panel that look different";
        EXPECT_EQ(notSeeThrough, 0) << "pixels beyond the panel that are not see-through";
    }
}

}  // namespace
