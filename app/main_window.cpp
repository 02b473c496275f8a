/*
 * Builds the panel's form, creates the window from it and publishes references to the window and
 * its controls in MainWindow. The form carries the control list, with tick handlers taken from the
 * card code, and a created callback. That callback fills in MainWindow, then adds the calibration
 * menu entry, then runs OnMainWindowCreated. Code that reads MainWindow therefore depends on the
 * window having been created first.
 */
#include "app/main_window.h"

#include "calibration/calibration_window.h"
#include "card/card_pick.h"
#include "resources/resource_ids.h"

MainWindowComponents MainWindow;

namespace {

// Each value is the control's place in form.controls counted from 1, so k时钟5 = 5 is the fifth
// entry. Keep both orders in step: parents and ControlOf use these numbers.
enum ControlNumber { k图片框1 = 1, k图片框2, k透明标签1, k标签1, k时钟5, k时钟2, k时钟4, k时钟3 };

void BindMainWindowComponents(HWND window);

// Sets no interval: 时钟5 gets its period in OnMainWindowCreated, and the other three are handed to
// UseWatchTimers.
framework::ControlForm Timer(const char* name, int parent, framework::TickHandler onTick) {
    framework::ControlForm timer;
    timer.name = name;
    timer.kind = framework::ControlKind::Timer;
    timer.parent = parent;
    timer.onTick = onTick;
    return timer;
}

}  // namespace

framework::WindowForm MainWindowForm() {
    using framework::ControlForm;
    using framework::ControlKind;

    framework::WindowForm form;
    // A later start of the tool also looks for a running panel by this title.
    form.title = kMainWindowTitle;
    form.width = 243;
    form.height = 478;
    form.centred = true;
    form.storedLeft = 50;
    form.storedTop = 50;
    form.border = framework::kBorderFixed;
    // The outline's key colour, not white: the system makes the window larger than its panel (its
    // minimum track size, the full height at a side), and what it adds is then see-through like the
    // panel's own margins.
    form.background = kOutlineKey;
    form.iconResource = IDI_QUORVEL;
    form.onCreated = [](framework::Component window) {
        BindMainWindowComponents(window.window);
        // Before the created handler, for the chain's order (framework/subclass.h).
        AddCalibrationMenuEntry(window.window);
        OnMainWindowCreated();
    };
    form.onCanClose = OnMainWindowCanClose;

    ControlForm frame;
    frame.name = "图片框1";
    frame.kind = ControlKind::PictureBox;
    frame.left = 0, frame.top = 0, frame.width = 240, frame.height = 456;
    frame.background = kOutlineKey;

    ControlForm banner;
    banner.name = "图片框2";
    banner.kind = ControlKind::PictureBox;
    banner.parent = k图片框1;
    banner.left = 2, banner.top = 2, banner.width = 234, banner.height = 62;
    banner.pictureResource = IDR_BANNER;

    ControlForm vip;
    vip.name = "透明标签1";
    vip.kind = ControlKind::TransparentLabel;
    vip.parent = k图片框2;
    // Measured within the banner: 190 + 43 = 233 of 234 across, 45 + 16 = 61 of 62 down.
    vip.left = 190, vip.top = 45, vip.width = 43, vip.height = 16;
    vip.text = VipLabelText();
    vip.textColour = RGB(255, 0, 0);

    ControlForm help;
    help.name = "标签1";
    help.kind = ControlKind::Label;
    help.parent = k图片框1;
    // Two pixels below the banner, which ends at 2 + 62 = 64; the text ends at 66 + 382 = 448 of
    // the frame's 456.
    help.left = 2, help.top = 66, help.width = 234, help.height = 382;
    help.text = HelpText();
    help.textColour = RGB(0, 255, 0);
    help.background = RGB(0, 0, 0);
    help.font = framework::FontForm{L"微软雅黑", 14, FW_NORMAL, GB2312_CHARSET};
    help.wordWrap = true;

    form.controls = {frame,
                     banner,
                     vip,
                     help,
                     Timer("时钟5", k图片框2, SampleCardColor),
                     Timer("时钟2", 0, OnYellowWatchTick),
                     Timer("时钟4", 0, OnRedWatchTick),
                     Timer("时钟3", 0, OnBlueWatchTick)};
    return form;
}

// CreateModuleObjects must have run before, since OnMainWindowCreated uses effectsObject.
void CreateMainWindow() { framework::CreateFromForm(MainWindowForm()); }

namespace {

// The references are filled in before the created handler runs, so that it can address the controls.
void BindMainWindowComponents(HWND window) {
    const framework::Component self{window, 0};
    // Filled by position in the struct's member order; all members share one type, so a swapped
    // pair would still compile.
    MainWindow = {self,
                  framework::ControlOf(self, k图片框1),
                  framework::ControlOf(self, k图片框2),
                  framework::ControlOf(self, k透明标签1),
                  framework::ControlOf(self, k标签1),
                  framework::ControlOf(self, k时钟5),
                  framework::ControlOf(self, k时钟2),
                  framework::ControlOf(self, k时钟4),
                  framework::ControlOf(self, k时钟3)};
    // Yellow, red, blue, as their tick handlers are assigned in the form.
    UseWatchTimers({MainWindow.时钟2, MainWindow.时钟4, MainWindow.时钟3});
}

}  // namespace

std::optional<bool> OnMainWindowCanClose() { return std::nullopt; }
