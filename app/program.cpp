#include "app/program.h"

#include "app/main_window.h"
#include "card/card_pick.h"
#include "effects/edge_resizing.h"
#include "effects/effects.h"
#include "effects/typing.h"
#include "events/intercept.h"
#include "framework/runtime.h"
#include "util/hotkeys.h"

特效类* effectsObject = nullptr;
事件拦截类* interceptorObject = nullptr;

std::int32_t ProgramEntry() {
    framework::Initialise();
    CreateModuleObjects();
    framework::SetExitRoutine(ReleaseModuleObjects);
    CreateMainWindow();
    framework::RunMessageLoop();
    return 0;
}

void CreateModuleObjects() {
    effectsObject = new 特效类;
    CreateHotkeyRegistry();
    CreateTypingRegistry();
    interceptorObject = new 事件拦截类;
    CreateInterceptRegistry();
}

void ReleaseModuleObjects() {
    ReleaseSamplerTexts();
    effectsObject->Destroy();
    delete effectsObject;
    effectsObject = nullptr;
    ReleaseHotkeyRegistry();
    ReleaseTypingRegistry();
    interceptorObject->Destroy();
    delete interceptorObject;
    interceptorObject = nullptr;
    ReleaseSavedPointer();
    ReleaseInterceptRegistry();
}
