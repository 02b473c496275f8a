#include "effects/typing.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "effects/effects.h"
#include "effects/step_schedule.h"
#include "effects/typewriter_piece.h"
#include "framework/handles.h"
#include "framework/runtime.h"
#include "framework/worker.h"
#include "util/pumping_delay.h"
#include "util/window_helpers.h"

std::mutex typingLock;
TypingRegistryLists TypingRegistry;
std::optional<framework::Text> sharedText;
std::int32_t typingInterval = 0;
TypewriterSettings Typewriter;

namespace {

constexpr std::int32_t kCancelAllJobs = -1;
constexpr std::int32_t kDefaultIntervalMs = 50;
constexpr unsigned char kCarriageReturn = 13;
constexpr WPARAM kBackspace = 8;

// What a worker types. It owns its copy, taken when its call handed the text over through
// sharedText, so no later call can change or free what a running worker reads.
struct TypingJob {
    std::int32_t target;
    framework::Text text;
    std::int32_t interval;
};

struct TypewriterJob {
    framework::Component editBox;
    framework::Text text;
    bool keepFullWidth;
};

enum class JobCheck { Ended, Paused, Typing };

// Every running worker's wake-up event. A worker waits for its next step or, paused, for ever; a
// change it must see at once (a pause, a resume, a cancel, a new interval) sets every event, and an
// event set before the worker waits keeps the wake-up for that wait.
std::vector<HANDLE> workerWakeUps;

void WakeWorkersLocked() {
    for (HANDLE wakeUp : workerWakeUps) SetEvent(wakeUp);
}

void WakeWorkers() {
    std::lock_guard lock(typingLock);
    WakeWorkersLocked();
}

// A worker's own event, known to the wakers from before its first check to after its last.
class WorkerWakeUp {
public:
    WorkerWakeUp() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
        std::lock_guard lock(typingLock);
        if (event_) workerWakeUps.push_back(event_.get());
    }
    ~WorkerWakeUp() {
        std::lock_guard lock(typingLock);
        std::erase(workerWakeUps, event_.get());
    }
    WorkerWakeUp(const WorkerWakeUp&) = delete;
    WorkerWakeUp& operator=(const WorkerWakeUp&) = delete;

    // Without an event the worker still steps on time; it sees changes at its next step.
    void WaitForStep(DWORD timeoutMs, bool pumping) const {
        if (!event_ && timeoutMs == INFINITE) timeoutMs = kPausedRecheckMs;
        WaitForStepOrMessages(timeoutMs, event_.get(), pumping);
    }

private:
    static constexpr DWORD kPausedRecheckMs = 50;
    framework::UniqueHandle event_;
};

HWND WindowOf(std::int32_t target) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(target)); }

// Registry steps below expect typingLock to be held. Every lookup finds the first entry of a handle.
std::ptrdiff_t FirstEntryOf(std::int32_t target) {
    const std::vector<std::int32_t>& targets = TypingRegistry.targets;
    const auto found = std::find(targets.begin(), targets.end(), target);
    return found == targets.end() ? -1 : found - targets.begin();
}

void RemoveFirstEntryOf(std::int32_t target) {
    const std::ptrdiff_t entry = FirstEntryOf(target);
    if (entry < 0) return;
    TypingRegistry.targets.erase(TypingRegistry.targets.begin() + entry);
    TypingRegistry.runFlags.erase(TypingRegistry.runFlags.begin() + entry);
}

void RemoveFirstJobOf(std::int32_t target) {
    std::lock_guard lock(typingLock);
    RemoveFirstEntryOf(target);
    WakeWorkersLocked();
}

JobCheck CheckJob(std::int32_t target) {
    std::lock_guard lock(typingLock);
    const std::ptrdiff_t entry = FirstEntryOf(target);
    if (entry < 0) return JobCheck::Ended;
    return TypingRegistry.runFlags[static_cast<std::size_t>(entry)] == 0 ? JobCheck::Paused : JobCheck::Typing;
}

DWORD WINAPI TypingWorker(void* parameter) {
    const std::unique_ptr<TypingJob> job(static_cast<TypingJob*>(parameter));
    const WorkerWakeUp wakeUp;
    const HWND window = WindowOf(job->target);
    DWORD due = GetTickCount();
    std::size_t next = 0;
    while (next < job->text.size()) {
        const JobCheck check = CheckJob(job->target);
        // Cancelled: its entry went with the cancel, so there is nothing left to remove.
        if (check == JobCheck::Ended) return 0;
        // Its thread owns no window, so it waits for its step or a change, not for messages.
        if (check == JobCheck::Paused) {
            wakeUp.WaitForStep(INFINITE, false);
            due = GetTickCount();  // after a resume the next byte comes one interval later
            continue;
        }
        const DWORD now = GetTickCount();
        if (!StepIsDue(now, due, job->interval)) {
            wakeUp.WaitForStep(MillisecondsUntilDue(now, due, job->interval), false);
            continue;
        }
        const auto byte = static_cast<unsigned char>(job->text[next++]);
        PostMessageA(window, WM_CHAR, byte, 0);
        // An edit control makes a line break of the 13 and another of the 10 after it; the
        // backspace takes the first one back.
        if (byte == kCarriageReturn) PostMessageA(window, WM_CHAR, kBackspace, 0);
        due += static_cast<DWORD>(job->interval);
    }
    RemoveFirstJobOf(job->target);
    return 0;
}

DWORD WINAPI TypewriterWorker(void* parameter) {
    const std::unique_ptr<TypewriterJob> job(static_cast<TypewriterJob*>(parameter));
    const WorkerWakeUp wakeUp;
    std::int32_t unsetInterval = 0;
    Typewriter.typewriterInterval.compare_exchange_strong(unsetInterval, kDefaultIntervalMs);
    // In full width every character but a single-byte control character takes two bytes, so the
    // text is cut two bytes at a time.
    const framework::Text fullWidth = framework::ToFullWidth(job->text);
    DWORD due = GetTickCount();
    std::size_t next = 0;
    while (next < fullWidth.size()) {
        const std::int32_t state = Typewriter.typewriterState;
        if (state == kTypewriterStopped) return 0;
        if (state == kTypewriterPaused) {
            // Paused it handles no messages, as it appends nothing.
            wakeUp.WaitForStep(INFINITE, false);
            due = GetTickCount();
            continue;
        }
        const std::int32_t interval = Typewriter.typewriterInterval;
        const DWORD now = GetTickCount();
        if (StepIsDue(now, due, interval)) {
            framework::AppendToEditBox(job->editBox, TypewriterPiece(fullWidth, next, job->keepFullWidth));
            framework::RefreshWindow(job->editBox);
            next += kTypewriterPieceBytes;
            due += static_cast<DWORD>(interval);
            framework::HandlePendingMessages();
        } else {
            // Running, its messages are handled whether or not a piece was due.
            wakeUp.WaitForStep(MillisecondsUntilDue(now, due, interval), true);
        }
    }
    return 0;
}

}  // namespace

void CreateTypingRegistry() {
    std::lock_guard lock(typingLock);
    TypingRegistry.targets.clear();
    TypingRegistry.runFlags.clear();
}

void ReleaseTypingRegistry() {
    std::lock_guard lock(typingLock);
    TypingRegistry.targets = {};
    sharedText.reset();
    TypingRegistry.runFlags = {};
}

void 特效类::TypeIntoWindow(std::int32_t window, const framework::Text& text, OptionalInt interval) {
    if (window == kCancelAllJobs) {
        std::lock_guard lock(typingLock);
        TypingRegistry.targets.clear();
        TypingRegistry.runFlags.clear();
        WakeWorkersLocked();
        return;
    }
    if (window < 0) {
        // Negated as a 32-bit value, so the smallest value wraps to itself instead of overflowing.
        RemoveFirstJobOf(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(window)));
        return;
    }
    if (!WindowExists(WindowOf(window))) return;
    if (text.empty()) {
        std::lock_guard lock(typingLock);
        const std::ptrdiff_t entry = FirstEntryOf(window);
        if (entry >= 0) {
            std::int32_t& runFlag = TypingRegistry.runFlags[static_cast<std::size_t>(entry)];
            runFlag = 1 - (runFlag & 1);
            WakeWorkersLocked();
        }
        return;
    }
    auto job = std::make_unique<TypingJob>();
    // One step from the entry's append to the worker's start: the entry is then the last one, and a
    // job that gets no worker takes back its own entry, not the window's first.
    std::lock_guard lock(typingLock);
    sharedText = text;
    typingInterval = interval.value_or(0) == 0 ? kDefaultIntervalMs : *interval;
    *job = {window, *sharedText, typingInterval};
    TypingRegistry.targets.push_back(window);
    TypingRegistry.runFlags.push_back(1);
    if (!framework::StartWorker(TypingWorker, std::move(job))) {
        TypingRegistry.targets.pop_back();
        TypingRegistry.runFlags.pop_back();
    }
}

void 特效类::StartTypewriter(framework::Component editBox, const framework::Text& text, OptionalInt interval,
                            OptionalInt keepFullWidth) {
    auto job = std::make_unique<TypewriterJob>();
    {
        std::lock_guard lock(typingLock);
        Typewriter.editBox = editBox;
        sharedText = text;
        Typewriter.typewriterInterval = interval.value_or(0);
        Typewriter.keepFullWidth = keepFullWidth.value_or(0);
        *job = {Typewriter.editBox, *sharedText, Typewriter.keepFullWidth != 0};
    }
    framework::StartWorker(TypewriterWorker, std::move(job));
}

void 特效类::ControlTypewriter(OptionalInt state, OptionalInt interval) {
    Typewriter.typewriterState = state.value_or(kTypewriterRunning);
    Typewriter.typewriterInterval = interval.value_or(0);
    // A waiting typewriter sees both now, not at the step it was waiting for.
    WakeWorkers();
}
