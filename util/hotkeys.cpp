#include "util/hotkeys.h"

#include "util/window_helpers.h"

std::vector<HotkeyEntry> HotkeyRegistry;

namespace {

constexpr std::int32_t kFirstId = 1000001;
constexpr UINT_PTR kPollTimerId = 16661;
constexpr UINT kDefaultPollMs = 10;

constexpr std::uint8_t kIdle = 0;
constexpr std::uint8_t kDown = 1;
constexpr std::uint8_t kReleased = 2;
constexpr std::uint8_t kUsed = 88;

constexpr int kAltKey = VK_MENU, kCtrlKey = VK_CONTROL, kShiftKey = VK_SHIFT, kLeftWindowsKey = VK_LWIN;

// A timer of the calling thread with no window, killed by its owner. With no window the system
// chooses the id, so the one it gave is the one kept.
class ThreadTimer {
public:
    ThreadTimer() = default;
    ~ThreadTimer() { Stop(); }
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;

    void Start(UINT_PTR requestedId, UINT periodMs, TIMERPROC proc) {
        Stop();
        id_ = SetTimer(nullptr, requestedId, periodMs, proc);
    }
    void Stop() {
        if (id_) KillTimer(nullptr, id_);
        id_ = 0;
    }

private:
    UINT_PTR id_ = 0;
};

ThreadTimer pollTimer;

void CALLBACK OnPollTimer(HWND, UINT, UINT_PTR, DWORD) { PollHotkeys(); }

bool IsDown(SHORT sample) { return sample < 0; }

void RunCallback(HotkeyCallback callback, std::int32_t id, bool directCall) {
    void* parameter = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
    // Called as the routine it is, with the id, rather than through a pointer of another type.
    if (directCall)
        callback(parameter);
    else
        StartThread(callback, static_cast<std::uintptr_t>(id));
}

}  // namespace

void CreateHotkeyRegistry() { HotkeyRegistry.clear(); }

void ReleaseHotkeyRegistry() {
    pollTimer.Stop();
    HotkeyRegistry.clear();
    HotkeyRegistry.shrink_to_fit();
}

std::uint8_t KeyOfCode(std::int32_t keyCode) {
    const auto bits = static_cast<std::uint32_t>(keyCode);
    const std::uint32_t magnitude = keyCode < 0 ? 0u - bits : bits;
    return static_cast<std::uint8_t>(magnitude & 0xFF);
}

HotkeyStep StepHotkeyState(std::uint8_t state, SHORT sample, std::int32_t keyCode) {
    if (sample == 0) {
        if (state != kDown) return {kIdle, false};
        state = kReleased;
    } else if (IsDown(sample)) {
        if (state == kIdle) state = kDown;
        if (keyCode < 0) return {state, false};
    }
    if (state == kIdle || state == kUsed) return {state, false};
    // From here the press is used, whatever the modifier and second-key tests decide.
    return {kUsed, true};
}

std::int32_t HeldModifiers(const KeySnapshot& keys) {
    std::int32_t held = 0;
    if (IsDown(keys[kAltKey])) held += 1;
    if (IsDown(keys[kCtrlKey])) held += 2;
    if (IsDown(keys[kShiftKey])) held += 4;
    if (IsDown(keys[kLeftWindowsKey])) held += 8;
    return held;
}

bool HotkeyConditionsMet(const HotkeyEntry& entry, const KeySnapshot& keys) {
    if (HeldModifiers(keys) != entry.modifiers) return false;
    // A second key whose low byte is 0 names no key, so there is nothing to wait for.
    const std::uint8_t second = KeyOfCode(entry.secondKey);
    return second == 0 || IsDown(keys[second]);
}

std::int32_t AddHotkey(HotkeyCallback callback, std::int32_t keyCode, std::int32_t modifiers,
                       std::int32_t secondKey, std::int32_t pollInterval, bool directCall) {
    if (KeyOfCode(keyCode) == 0) return 0;
    for (std::size_t i = 0; i < HotkeyRegistry.size(); ++i) {
        HotkeyEntry& entry = HotkeyRegistry[i];
        if (entry.keyCode != keyCode || entry.modifiers != modifiers || entry.secondKey != secondKey) continue;
        entry.callback = callback;
        entry.directCall = directCall;
        if (entry.id == 0) entry.id = kFirstId + static_cast<std::int32_t>(i);
        return entry.id;
    }
    const std::int32_t id = kFirstId + static_cast<std::int32_t>(HotkeyRegistry.size());
    HotkeyRegistry.push_back({id, callback, keyCode, modifiers, secondKey, kIdle, directCall});
    if (id == kFirstId)
        pollTimer.Start(kPollTimerId, pollInterval > 0 ? static_cast<UINT>(pollInterval) : kDefaultPollMs, OnPollTimer);
    return id;
}

void PollHotkeys() {
    // On the stack: nothing is allocated per poll, and a poll nested in a direct callback keeps its own.
    KeySnapshot keys{};
    for (int k = 1; k <= 255; ++k) keys[k] = GetAsyncKeyState(k);

    const std::size_t count = HotkeyRegistry.size();
    for (std::size_t i = 0; i < count && i < HotkeyRegistry.size(); ++i) {
        HotkeyEntry& entry = HotkeyRegistry[i];
        if (entry.id == 0) continue;
        const HotkeyStep step = StepHotkeyState(entry.state, keys[KeyOfCode(entry.keyCode)], entry.keyCode);
        entry.state = step.state;
        if (!step.fires || !HotkeyConditionsMet(entry, keys)) continue;
        // Passed by value: a direct callback may add entries, which moves the registry's storage.
        RunCallback(entry.callback, entry.id, entry.directCall);
    }
}
