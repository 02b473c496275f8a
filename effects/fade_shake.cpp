#include <algorithm>

#include "effects/effects.h"
#include "effects/step_schedule.h"
#include "framework/runtime.h"
#include "util/pumping_delay.h"

namespace {

constexpr std::int32_t kFadeSteps = 40;
constexpr std::int32_t kDefaultFadeDurationMs = 1000;
constexpr int kAlphaStep = 5;
// The stepped alphas lie between these: a fade in starts at the floor, a fade out at the ceiling, and
// each stops on reaching the other end, which it does not apply.
constexpr BYTE kFadeFloorAlpha = 55;
constexpr BYTE kFadeCeilingAlpha = 255;

constexpr std::int32_t kMinimumShakeRounds = 3;
constexpr std::int32_t kMinimumShakeDelayMs = 10;

struct Offset {
    int dx, dy;
};
// One round: a small circle around the place the window started from.
constexpr Offset kShakeRound[] = {{-3, -3}, {-5, 0}, {-3, 3}, {0, 5}, {3, 3}, {5, 0}, {3, -3}, {0, -5}};

void ApplyFadeAlpha(HWND window, BYTE alpha) {
    SetWindowLongA(window, GWL_EXSTYLE, WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA);
}

void MoveAndPaint(HWND window, int left, int top, int width, int height) {
    MoveWindow(window, left, top, width, height, TRUE);
    UpdateWindow(window);
}

}  // namespace

void 特效类::Fade(HWND window, OptionalInt fadeIn, OptionalInt duration) {
    const bool fadingIn = fadeIn.value_or(0) != 0;
    // Only here an omitted argument differs from a given 0: a given 0 runs the steps back to back.
    const std::int32_t interval = duration.value_or(kDefaultFadeDurationMs) / kFadeSteps;
    DWORD due = GetTickCount();
    BYTE alpha = fadingIn ? kFadeFloorAlpha : kFadeCeilingAlpha;
    bool goOn = true;
    while (goOn) {
        const bool stepped = StepIsDue(GetTickCount(), due, interval);
        if (stepped) {
            ApplyFadeAlpha(window, alpha);
            // Shows a hidden or minimised window at the first step.
            ShowWindow(window, SW_RESTORE);
            UpdateWindow(window);
            alpha = static_cast<BYTE>(fadingIn ? alpha + kAlphaStep : alpha - kAlphaStep);
            due += static_cast<DWORD>(interval);
        }
        framework::HandlePendingMessages();
        goOn = fadingIn ? alpha < kFadeCeilingAlpha : alpha > kFadeFloorAlpha;
        // Until the next step the thread sleeps, woken at once by the caller's messages.
        const DWORD now = GetTickCount();
        if (goOn && !StepIsDue(now, due, interval))
            WaitForStepOrMessages(MillisecondsUntilDue(now, due, interval), nullptr, true);
    }
    if (!fadingIn) {
        // Fully transparent, but still shown.
        ApplyFadeAlpha(window, 0);
        UpdateWindow(window);
    }
}

void 特效类::Shake(HWND window, OptionalInt rounds, OptionalInt delay) {
    RECT start{};
    GetWindowRect(window, &start);
    const int width = start.right - start.left;
    const int height = start.bottom - start.top;
    const std::int32_t roundCount = std::max(rounds.value_or(0), kMinimumShakeRounds);
    const std::int32_t delayMs = std::max(delay.value_or(0), kMinimumShakeDelayMs);
    for (std::int32_t round = 0; round < roundCount; ++round) {
        for (const Offset& move : kShakeRound) {
            PumpingDelay(delayMs);
            MoveAndPaint(window, start.left + move.dx, start.top + move.dy, width, height);
        }
    }
    // Back to the rectangle read at the start, whatever moved the window meanwhile.
    MoveAndPaint(window, start.left, start.top, width, height);
}
