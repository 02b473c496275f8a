#include "app/program.h"

#include "app/main_window.h"
#include "card/card_pick.h"
#include "card/game_client_window.h"
#include "effects/edge_resizing.h"
#include "effects/effects.h"
#include "effects/typing.h"
#include "events/intercept.h"
#include "framework/runtime.h"
#include "util/hotkeys.h"
#include "util/press_key.h"

特效类* effectsObject = nullptr;
事件拦截类* interceptorObject = nullptr;

namespace {

// A pick's press holds W for 50 ms; a start thread may be in that hold when the window closes.
constexpr DWORD kLongestHoldMs = 200;

}  // namespace

std::int32_t ProgramEntry() {
    framework::Initialise();
    // The player is in the game: a message waits beneath it rather than taking the game's foreground.
    framework::KeepForegroundFor([](HWND window) { return window == FindGameClient(); });
    CreateModuleObjects();
    framework::SetExitRoutine(ReleaseModuleObjects);
    CreateMainWindow();
    framework::RunMessageLoop();
    // The threads end with the process: one cut off between W down and W up would leave W held
    // for the game.
    RefuseNewPresses();
    WaitForPressesToRelease(kLongestHoldMs);
    return 0;
}

void CreateModuleObjects() {
    effectsObject = new 特效类;
    CreateHotkeyRegistry();
    CreateTypingRegistry();
    interceptorObject = new 事件拦截类;
    UseInterceptor(interceptorObject);
    CreateInterceptRegistry();
}

void ReleaseModuleObjects() {
    ReleaseSamplerTexts();
    effectsObject->Destroy();
    delete effectsObject;
    effectsObject = nullptr;
    ReleaseHotkeyRegistry();
    ReleaseTypingRegistry();
    UseInterceptor(nullptr);
    interceptorObject->Destroy();
    delete interceptorObject;
    interceptorObject = nullptr;
    ReleaseSavedPointer();
    ReleaseInterceptRegistry();
}
