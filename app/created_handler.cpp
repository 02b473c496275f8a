#include "app/main_window.h"
#include "app/program.h"
#include "card/card_pick.h"
#include "effects/effects.h"
#include "skin/skin_setup.h"
#include "util/hotkeys.h"
#include "util/window_helpers.h"

namespace {

constexpr std::int32_t kYellowKey = 0x31, kRedKey = 0x32, kBlueKey = 0x33;
constexpr int kSamplePeriodMs = 70;
constexpr std::int32_t kPanelAlpha = 225;
constexpr COLORREF kOutlineKey = RGB(255, 0, 255);
constexpr std::int32_t kHideMargin = 30, kHideDelayMs = 60, kMinTrackWidth = 245, kMinTrackHeight = 483;

}  // namespace

// Switches on everything that runs while the tool is open; nothing here waits or handles messages,
// so no tick or poll runs before it returns. Results are not tested: a later step runs regardless.
void OnMainWindowCreated() {
    EnableSkinAero();
    ApplyBuiltInSkin(2);
    AddHotkey(StartYellowPick, kYellowKey);
    AddHotkey(StartRedPick, kRedKey);
    AddHotkey(StartBluePick, kBlueKey);
    framework::SetTimerPeriod(MainWindow.时钟5, kSamplePeriodMs);
    HWND handle = framework::ComponentHandle(MainWindow.self);
    SetWindowTransparency(handle, kPanelAlpha, kOutlineKey);
    effectsObject->EnableEdgeDocking(MainWindow.self, 1, kHideMargin, kHideDelayMs, std::nullopt, kMinTrackWidth,
                                     kMinTrackHeight);
}
