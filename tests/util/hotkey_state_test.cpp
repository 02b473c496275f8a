// The hotkey entry's decisions without a key: the state step cell by cell, and the modifier and
// second-key tests on made-up snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "util/hotkey_state.h"

namespace {

// Drives the hotkey decision functions with made-up key samples, so results don't depend on a real
// keyboard. The step function is checked first one transition at a time, then over whole sample
// sequences where each returned state feeds the next call. The key code, modifier and second-key
// rules follow on snapshots of 256 samples indexed by key. The last tests tie both halves
// together: reading only the selected keys must give the same states and runs as reading them all.
constexpr int kShift = 0x10, kCtrl = 0x11, kAlt = 0x12, kLeftWindows = 0x5B, kRightWindows = 0x5C;
constexpr std::int16_t kUp = 0;
// Only the top bit is set, which makes the 16-bit sample negative; the low bit stays clear, so
// this differs from a tapped sample.
constexpr std::int16_t kHeld = static_cast<std::int16_t>(-0x8000);
constexpr std::int16_t kTapped = 1;

// One transition: the first three fields go in, the last two are expected back. State 0 waits for
// a press, 1 is a release entry seen down, and 88 has fired and waits for a zero sample.
struct StepCase {
    std::uint8_t state;
    std::int16_t sample;
    std::int32_t keyCode;
    std::uint8_t next;
    bool fires;
};

// Every cell of the entry's table, down and tapped samples with both key code signs.
const StepCase kStepCases[] = {
    {0, kUp, 0x31, 0, false},      {0, kHeld, 0x31, 88, true},   {0, kHeld, -0x31, 1, false},
    {0, kTapped, 0x31, 0, false},  {0, kTapped, -0x31, 0, false},
    {1, kUp, 0x31, 88, true},      {1, kUp, -0x31, 88, true},    {1, kHeld, 0x31, 88, true},
    {1, kHeld, -0x31, 1, false},   {1, kTapped, 0x31, 88, true}, {1, kTapped, -0x31, 88, true},
    {88, kUp, 0x31, 0, false},     {88, kUp, -0x31, 0, false},   {88, kHeld, 0x31, 88, false},
    {88, kHeld, -0x31, 88, false}, {88, kTapped, 0x31, 88, false},
    {88, static_cast<std::int16_t>(-0x7FFF), 0x31, 88, false},
    // A direct callback asked again while the key is held: a held key fires, any other ends the press.
    {3, kHeld, 0x57, 88, true},    {3, kUp, 0x57, 0, false},     {3, kTapped, 0x57, 0, false},
};

TEST(HotkeyState, StepFollowsTheTableCellByCell) {
    for (const StepCase& c : kStepCases) {
        // The state is a byte, which would print as a character without the int conversion.
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " sample " << c.sample << " code " << c.keyCode);
        const HotkeyStep step = StepHotkeyState(c.state, c.sample, c.keyCode);
        EXPECT_EQ(step.state, c.next);
        EXPECT_EQ(step.fires, c.fires);
    }
}

// Collects one flag per sample, starting from state 0. The state must be carried over between
// calls, since a held key fires once only because the earlier firing left 88 behind.
std::vector<bool> FiringsOver(std::initializer_list<std::int16_t> samples, std::int32_t keyCode) {
    std::vector<bool> fired;
    std::uint8_t state = 0;
    for (std::int16_t sample : samples) {
        const HotkeyStep step = StepHotkeyState(state, sample, keyCode);
        state = step.state;
        fired.push_back(step.fires);
    }
    return fired;
}

TEST(HotkeyState, APressFiresOnceAndAFullyUpPollRearms) {
    // The states run 0, 88, 88, 88, 0, 88, 88, so only the second and sixth polls fire.
    EXPECT_EQ(FiringsOver({kUp, kHeld, kHeld, kHeld, kUp, kHeld, kHeld}, 0x31),
              (std::vector<bool>{false, true, false, false, false, true, false}));
    // A tap between two polls is no press.
    EXPECT_EQ(FiringsOver({kUp, kTapped, kUp, kTapped}, 0x31), (std::vector<bool>(4, false)));
}

TEST(HotkeyState, AReleaseEntryFiresOnReleaseAndThePollAfterRearms) {
    // The fourth poll fires and leaves 88. The fifth finds the key held again, so the entry stays
    // at 88 and that press is lost; the sixth rearms it, and the press at the eighth fires on
    // release at the ninth.
    EXPECT_EQ(FiringsOver({kUp, kHeld, kHeld, kUp, kHeld, kUp, kUp, kHeld, kUp}, -0x31),
              (std::vector<bool>{false, false, false, true, false, false, false, false, true}));
}

TEST(HotkeyKeys, KeyIsTheLowByteOfTheMagnitude) {
    // Codes 256 and 512 have a zero low byte and so name key 0. INT_MIN has no positive
    // counterpart in 32 bits, yet its magnitude 0x80000000 must still give 0.
    const std::pair<std::int32_t, int> cases[] = {{0x31, 0x31},    {-0x31, 0x31}, {0x131, 0x31}, {256, 0},
                                                  {-256, 0},       {512, 0},      {0, 0},        {INT_MIN, 0},
                                                  {INT_MAX, 0xFF}, {-1, 1}};
    for (auto [code, key] : cases) EXPECT_EQ(KeyOfCode(code), key) << code;
}

// Keys not listed stay zero, which is the same as up.
KeySnapshot SnapshotWith(std::initializer_list<int> downKeys) {
    KeySnapshot keys{};
    for (int k : downKeys) keys[k] = kHeld;
    return keys;
}

TEST(HotkeyKeys, ModifiersAndSecondKeyDecideWhetherAFiringRuns) {
    struct Case {
        const char* name;
        std::initializer_list<int> down;
        std::int32_t modifiers, secondKey;
        bool runs;
    };
    // Modifiers must match exactly: an extra one held blocks the run just as a missing one does.
    // Mask 3 needs both Ctrl and Alt, 4 is Shift and 8 the left Windows key. A second key counts
    // by the low byte of its magnitude, so -0x141 asks for 0x41 and 256 asks for nothing.
    const Case cases[] = {
        {"nothing held", {0x31}, 0, 0, true},
        {"shift held, none wanted", {0x31, kShift}, 0, 0, false},
        {"shift wanted", {0x31, kShift}, 4, 0, true},
        {"ctrl+alt wanted, only ctrl", {0x31, kCtrl}, 3, 0, false},
        {"ctrl+alt", {0x31, kCtrl, kAlt}, 3, 0, true},
        {"all four", {0x31, kAlt, kCtrl, kShift, kLeftWindows}, 15, 0, true},
        {"left windows key", {0x31, kLeftWindows}, 8, 0, true},
        {"right windows key is no modifier", {0x31, kRightWindows}, 8, 0, false},
        {"right windows key held, none wanted", {0x31, kRightWindows}, 0, 0, true},
        {"second key down", {0x31, 0x41}, 0, 0x41, true},
        {"second key up", {0x31}, 0, 0x41, false},
        {"second key by magnitude", {0x31, 0x41}, 0, -0x141, true},
        {"second key 256 names no key", {0x31}, 0, 256, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotkeyConditionsMet(c.modifiers, c.secondKey, SnapshotWith(c.down)), c.runs) << c.name;
}

struct Entry {
    std::int32_t keyCode, modifiers, secondKey;
};

// Keys as codes name them: a high byte, a release entry, a modifier as the key, a second key that
// names none.
const Entry kEntries[] = {{0x31, 0, 0},        {-0x32, 4, 0},  {0x141, 3, kRightWindows}, {0x33, 8, -0x241},
                          {kLeftWindows, 0, 0}, {kShift, 0, kCtrl}, {0x57, 0, 256}};

// Starts from the modifiers because an entry wanting none must still see whether one is held.
KeySelection SelectionFor(const std::vector<Entry>& entries) {
    KeySelection keys = ModifierKeys();
    for (const Entry& entry : entries) SelectEntryKeys(keys, entry.keyCode, entry.secondKey);
    return keys;
}

TEST(HotkeyKeys, APollReadsTheEntriesKeysSecondKeysAndTheFourModifiersOnly) {
    const KeySelection keys = SelectionFor({std::begin(kEntries), std::end(kEntries)});
    std::vector<int> read;
    for (int k = 0; k < 256; ++k)
        if (keys[k]) read.push_back(k);
    // Key 0x41 is named twice, by 0x141 and -0x241, but is one flag. Second key 256 reduces to 0,
    // which must not be selected.
    EXPECT_EQ(read, (std::vector<int>{kShift, kCtrl, kAlt, 0x31, 0x32, 0x33, 0x41, 0x57, kLeftWindows, kRightWindows}));
    const KeySelection modifiers = ModifierKeys();
    EXPECT_EQ(std::count(modifiers.begin(), modifiers.end(), true), 4);
}

// Every entry steps through the same run of snapshots twice, once seeing every key and once only the
// selected ones: each fires and runs at the same polls.
TEST(HotkeyKeys, TheSelectedKeysDecideAsEveryKeyWould) {
    const std::vector<Entry> entries(std::begin(kEntries), std::end(kEntries));
    const KeySelection selected = SelectionFor(entries);
    // The fixed seed gives the same samples on every run, so a failing poll number can be
    // reproduced.
    std::mt19937 random(18);
    // Up is listed three times to make it likelier: entries rearm only on a zero sample, and many
    // runs need modifiers that are not held.
    const std::int16_t samples[] = {kUp, kUp, kUp, kHeld, kTapped};
    std::vector<std::uint8_t> fullStates(entries.size()), selectedStates(entries.size());
    int runs = 0;
    for (int poll = 0; poll < 20000; ++poll) {
        KeySnapshot all{}, seen{};
        for (int k = 1; k < 256; ++k) {
            all[k] = samples[random() % std::size(samples)];
            // An unselected key reads as up, so a decision that depended on one would make the two
            // sides differ.
            seen[k] = selected[k] ? all[k] : kUp;
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            const HotkeyStep full = StepHotkeyState(fullStates[i], all[KeyOfCode(entry.keyCode)], entry.keyCode);
            const HotkeyStep reduced = StepHotkeyState(selectedStates[i], seen[KeyOfCode(entry.keyCode)], entry.keyCode);
            // The conditions matter only at a poll that fires; a firing they turn down still moves
            // the state on.
            const bool fullRuns = full.fires && HotkeyConditionsMet(entry.modifiers, entry.secondKey, all);
            const bool reducedRuns = reduced.fires && HotkeyConditionsMet(entry.modifiers, entry.secondKey, seen);
            ASSERT_EQ(full.state, reduced.state) << "entry " << i << " poll " << poll;
            ASSERT_EQ(fullRuns, reducedRuns) << "entry " << i << " poll " << poll;
            fullStates[i] = full.state;
            selectedStates[i] = reduced.state;
            runs += fullRuns;
        }
    }
    EXPECT_GT(runs, 0);  // the run reaches the callbacks, not only the state steps
}

}  // namespace
