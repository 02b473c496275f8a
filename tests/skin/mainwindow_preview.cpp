// Shows MainWindow as the tool does, with the skin named on the command line (default 2), until it is
// closed: for screenshots of the skins. "--no-aero" leaves Aero off; "--backdrop" puts a desktop-like
// picture behind it, so that its colour-keyed parts show as holes on a screen with no desktop of its own;
// "--message-box" also shows a message box, which the skin draws as well.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "app/main_window.h"
#include "framework/handles.h"
#include "framework/runtime.h"
#include "skin/skin_setup.h"
#include "util/window_helpers.h"

namespace {

LRESULT CALLBACK BackdropProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
    framework::PaintDC dc(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    // A diagonal dusk gradient with a lighter band, so both holes and edges read clearly.
    for (int y = 0; y < client.bottom; y += 4) {
        const double t = static_cast<double>(y) / client.bottom;
        framework::GdiObject<HBRUSH> brush(CreateSolidBrush(
            RGB(static_cast<int>(70 + 90 * t), static_cast<int>(110 + 40 * t), static_cast<int>(150 - 30 * t))));
        RECT band{0, y, client.right, y + 4};
        FillRect(dc.get(), &band, brush.get());
    }
    return 0;
}

void ShowBackdrop() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = BackdropProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PreviewBackdrop";
    RegisterClassW(&windowClass);
    HWND backdrop = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                    GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                    windowClass.hInstance, nullptr);
    UpdateWindow(backdrop);
}

}  // namespace

int main(int argc, char** argv) {
    int number = 2;
    bool aero = true, backdrop = false, messageBox = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-aero") == 0) aero = false;
        else if (std::strcmp(argv[i], "--backdrop") == 0) backdrop = true;
        else if (std::strcmp(argv[i], "--message-box") == 0) messageBox = true;
        else number = std::atoi(argv[i]);
    }
    framework::Initialise();
    if (backdrop) ShowBackdrop();
    CreateMainWindow();
    if (aero) EnableSkinAero();
    ApplyBuiltInSkin(number);
    SetWindowTransparency(MainWindow.self.window, 225, RGB(255, 0, 255));
    if (messageBox) MessageBoxW(MainWindow.self.window, L"A message box in the skin's thread.", L"Quorvel", MB_OK);
    framework::RunMessageLoop();
    framework::Finish();
    return 0;
}
