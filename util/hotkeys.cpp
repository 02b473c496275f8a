#include "util/hotkeys.h"

#include "framework/handles.h"
#include "framework/runtime.h"
#include "util/window_helpers.h"

std::vector<HotkeyEntry> HotkeyRegistry;

namespace {

constexpr std::int32_t kFirstId = 1000001;
constexpr UINT_PTR kPollTimerId = 16661;
constexpr UINT kDefaultPollMs = 10;
constexpr int kPollStartAttempts = 3;
// A firing whose thread could not be made: the next poll fires it again.
constexpr std::uint8_t kFiringOwed = 1;

framework::OwnedTimer pollTimer;
std::string keysInUseChinese, keysInUseEnglish;

void CALLBACK OnPollTimer(HWND, UINT, UINT_PTR, DWORD) { PollHotkeys(); }

void StartPoll(UINT periodMs) {
    for (int attempt = 0; attempt < kPollStartAttempts; ++attempt)
        if (pollTimer.Start(nullptr, kPollTimerId, periodMs, OnPollTimer)) return;
    framework::FatalError(HotkeyPollNotStartedMessage(GetLastError(), keysInUseChinese, keysInUseEnglish));
}

enum class Ran { Done, NoThread, AgainWhileHeld };

Ran RunCallback(HotkeyCallback callback, std::int32_t id, bool directCall) {
    void* parameter = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
    // Called as the routine it is, with the id, rather than through a pointer of another type.
    if (!directCall) return StartThread(callback, static_cast<std::uintptr_t>(id)) != 0 ? Ran::Done : Ran::NoThread;
    return callback(parameter) == kHotkeyAgainWhileHeld ? Ran::AgainWhileHeld : Ran::Done;
}

// Only the keys the entries' decisions look at: each read is a request to the system, and a loop
// over every key is what security software takes for a keylogger.
KeySnapshot TakeKeySnapshot() {
    KeySelection wanted = ModifierKeys();
    for (const HotkeyEntry& entry : HotkeyRegistry)
        if (entry.id != 0) SelectEntryKeys(wanted, entry.keyCode, entry.secondKey);
    KeySnapshot keys{};
    for (int k = 1; k <= 255; ++k)
        if (wanted[k]) keys[k] = GetAsyncKeyState(k);
    return keys;
}

}  // namespace

void NameHotkeysInUse(std::string chinese, std::string english) {
    keysInUseChinese = std::move(chinese);
    keysInUseEnglish = std::move(english);
}

void CreateHotkeyRegistry() { HotkeyRegistry.clear(); }

void ReleaseHotkeyRegistry() {
    pollTimer.Stop();
    HotkeyRegistry.clear();
    HotkeyRegistry.shrink_to_fit();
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
    HotkeyRegistry.push_back({id, callback, keyCode, modifiers, secondKey, 0, directCall});
    if (id == kFirstId) StartPoll(pollInterval > 0 ? static_cast<UINT>(pollInterval) : kDefaultPollMs);
    return id;
}

void PollHotkeys() {
    // On the stack: nothing is allocated per poll, and a poll nested in a direct callback keeps its own.
    // Every key is read before any entry is judged, so all entries judge the same moment.
    const KeySnapshot keys = TakeKeySnapshot();

    const std::size_t count = HotkeyRegistry.size();
    for (std::size_t i = 0; i < count && i < HotkeyRegistry.size(); ++i) {
        HotkeyEntry& entry = HotkeyRegistry[i];
        if (entry.id == 0) continue;
        const HotkeyStep step = StepHotkeyState(entry.state, keys[KeyOfCode(entry.keyCode)], entry.keyCode);
        entry.state = step.state;
        if (!step.fires || !HotkeyConditionsMet(entry.modifiers, entry.secondKey, keys)) continue;
        // Passed by value and looked up again after: a direct callback may add entries, which moves
        // the registry's storage.
        const Ran ran = RunCallback(entry.callback, entry.id, entry.directCall);
        if (ran == Ran::NoThread) HotkeyRegistry[i].state = kFiringOwed;
        if (ran == Ran::AgainWhileHeld) HotkeyRegistry[i].state = kAskedAgainWhileHeld;
    }
}
