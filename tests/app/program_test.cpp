// The tool's start and end, in a child process of its own as the real exe runs them.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "app/main_window.h"
#include "app/program.h"
#include "card/card_pick.h"
#include "effects/effects.h"
#include "events/intercept.h"
#include "framework/runtime.h"
#include "support/child_process.h"

namespace {

// This process's MainWindow once it is on the screen: other tests run Quorvel windows of their own.
HWND ShownMainWindow() {
    for (HWND window = FindWindowExA(nullptr, nullptr, nullptr, "Quorvel"); window;
         window = FindWindowExA(nullptr, window, nullptr, "Quorvel")) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == GetCurrentProcessId() && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

// Closes MainWindow as the close button does, once it is on the screen.
void CloseMainWindowWhenShown() {
    for (int i = 0; i < 500; ++i) {
        if (HWND window = ShownMainWindow()) {
            PostMessageA(window, WM_CLOSE, 0, 0);
            return;
        }
        Sleep(10);
    }
}

QUORVEL_CHILD(CloseMainWindow) {
    std::thread closer(CloseMainWindowWhenShown);
    const std::int32_t result = ProgramEntry();
    closer.join();
    // The loop has ended; the exit routine has not run yet and the objects are the ones start-up made.
    if (result != 0 || !effectsObject || !interceptorObject || IsWindow(MainWindow.self.window)) return 10;
    framework::Finish();
    if (effectsObject || interceptorObject) return 12;
    if (currentSignature || redText || greenText || blueText) return 13;
    framework::RunExitRoutine();  // forgotten after its one run: a second release would crash
    return 0;
}

TEST(Program, ClosingMainWindowEndsWithZeroAndReleasesOnce) {
    const ChildResult child = RunChild("CloseMainWindow");
    EXPECT_FALSE(child.timedOut);
    EXPECT_EQ(child.exitCode, 0u);
    EXPECT_TRUE(child.messageBoxText.empty()) << "no message box on a normal run";
}

TEST(Program, ModuleObjectsAreMadeAndReleasedInPlace) {
    CreateModuleObjects();
    ASSERT_NE(effectsObject, nullptr);
    ASSERT_NE(interceptorObject, nullptr);
    特效类* copy = effectsObject->Copy();
    // A copy has the same operation table as the original.
    EXPECT_EQ(*reinterpret_cast<void**>(copy), *reinterpret_cast<void**>(effectsObject));
    delete copy;
    ReleaseModuleObjects();
    EXPECT_EQ(effectsObject, nullptr);
    EXPECT_EQ(interceptorObject, nullptr);
}

}  // namespace
