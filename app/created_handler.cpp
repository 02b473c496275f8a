#include "app/main_window.h"
#include "app/program.h"
#include "calibration/calibration_window.h"
#include "card/card_pick.h"
#include "card/owned_keys.h"
#include "effects/effects.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "skin/skin_setup.h"
#include "util/hotkeys.h"
#include "util/window_helpers.h"

namespace {

constexpr int kSamplePeriodMs = 70;
constexpr std::int32_t kPanelAlpha = 225;
constexpr std::int32_t kHideMargin = 30, kHideDelayMs = 60, kMinTrackWidth = 245, kMinTrackHeight = 483;

}  // namespace

// Switches on everything that runs while the tool is open; nothing here waits or handles messages,
// so no tick or poll runs before it returns (a settings message shows on a thread of its own).
// Results are not tested: a later step runs regardless.
void OnMainWindowCreated() {
    LoadSettingsFile();
    EnableSkinAero();
    ApplyBuiltInSkin(2);
    const CardSettings& settings = ActiveSettings();
    NameHotkeysInUse(PickKeysChinese(settings), PickKeysEnglish(settings));
    AddHotkey(StartYellowPick, settings.yellowKey);
    AddHotkey(StartRedPick, settings.redKey);
    AddHotkey(StartBluePick, settings.blueKey);
    AddHotkey(FollowWKeyDown, game_client::kCardCycleKey, 0, 0, 0, true);
    AddHotkey(TakeCalibrationPoint, kTakePointKey, 0, 0, 0, true);
    framework::SetTimerPeriod(MainWindow.时钟5, kSamplePeriodMs);
    HWND handle = framework::ComponentHandle(MainWindow.self);
    SetWindowTransparency(handle, kPanelAlpha, kOutlineKey);
    effectsObject->EnableEdgeDocking(MainWindow.self, 1, kHideMargin, kHideDelayMs, std::nullopt, kMinTrackWidth,
                                     kMinTrackHeight);
}
