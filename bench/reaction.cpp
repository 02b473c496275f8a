// Reaction: Quorvel.exe against the practice client. For each cycle period, picks of each card
// through the hotkeys 1, 2 and 3; prints correct locks out of tries and how long the locked card had
// been showing when the tool's W locked it (median, 95th percentile, maximum), from the client's log.
//
//   bench_reaction [--picks N] [--periods 200,300,350,500] [--self-check] [--other-client]
//
// --other-client runs the client at 1280 x 720 with the card at (593, 653) in colours of its own, and
// the tool from a folder of its own with a Quorvel.ini for them: the figures should be the default's.
// --self-check leaves the tool out: the benchmark itself presses W and watches the card point on
// the screen, which shows what the client, the log and the screen reads add on their own.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/practice/practice_driver.h"

using practice::Card;

namespace {

// After a lock the watch's own W still takes 100 ms to end; a player waits longer than this between
// picks too.
constexpr DWORD kBetweenPicksMs = 400;
// What the tool's own press holds: W down, 50 ms, W up.
constexpr DWORD kToolHoldMs = 50;
// The hotkey poll sees the key within 10 ms and the start callback presses W at once.
constexpr DWORD kFirstWTimeoutMs = 2000;

struct Settings {
    int picks = 10;
    std::vector<int> periods{200, 300, 350, 500};  // 350: a cycle out of step with the 100 ms ticks
    bool selfCheck = false;
    bool otherClient = false;
};

struct Tally {
    int tries = 0, correct = 0, wrong = 0, missing = 0;
    std::vector<std::int64_t> reactionMs;
    void Add(const Tally& other) {
        tries += other.tries, correct += other.correct, wrong += other.wrong, missing += other.missing;
        reactionMs.insert(reactionMs.end(), other.reactionMs.begin(), other.reactionMs.end());
    }
};

bool ParseSettings(int argc, char** argv, Settings& settings) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--self-check") {
            settings.selfCheck = true;
        } else if (arg == "--other-client") {
            settings.otherClient = true;
        } else if (arg == "--picks" && i + 1 < argc) {
            settings.picks = std::atoi(argv[++i]);
            if (settings.picks < 1) return false;
        } else if (arg == "--periods" && i + 1 < argc) {
            settings.periods.clear();
            for (const char* at = argv[++i]; *at;) {
                char* end = nullptr;
                const long period = std::strtol(at, &end, 10);
                if (end == at || period < 100 || period > 5000) return false;
                settings.periods.push_back(static_cast<int>(period));
                at = *end == ',' ? end + 1 : end;
                if (*end && *end != ',') return false;
            }
        } else {
            return false;
        }
    }
    return !settings.periods.empty();
}

class Rig {
public:
    Rig(int periodMs, bool selfCheck, bool otherClient)
        : periodMs_(periodMs), selfCheck_(selfCheck),
          look_(otherClient ? practice::OtherClientLook() : practice::PracticeLook{}) {
        if (otherClient) folder_.emplace(practice::SettingsFileFor(look_, 0));
    }

    bool Start() {
        client_.reset();
        tool_.reset();
        if (!selfCheck_) {
            tool_ = practice::StartTool(folder_ ? folder_->path() : std::string());
            if (!tool_) return false;
        }
        client_ = practice::StartPracticeClient(periodMs_, log_.path(), look_);
        return client_ && practice::BringToForeground(client_->window);
    }

    struct Outcome {
        bool started = false;  // the first W reached the client
        std::optional<practice::LogEvent> lock;  // none when no lock came within a few cycles
    };

    Outcome Pick(Card card) {
        reader_.SkipToEnd();
        practice::BringToForeground(client_->window);
        const DWORD timeoutMs = static_cast<DWORD>(periodMs_) * 3 * 2 + 2000;
        Outcome outcome;
        if (selfCheck_) {
            practice::PressKey('W', kToolHoldMs);
            if (practice::WaitForCardPointColour(client_->window, look_.colours[static_cast<int>(card)], timeoutMs,
                                                 {look_.pointX, look_.pointY}))
                practice::PressKey('W', kToolHoldMs);
        } else {
            practice::PressKey(practice::HotkeyFor(card));
        }
        const auto start = reader_.NextEvent(kFirstWTimeoutMs);
        outcome.started = start && start->kind == practice::LogEvent::Kind::Start;
        if (outcome.started) outcome.lock = reader_.NextLock(timeoutMs);
        practice::Wait(kBetweenPicksMs);
        return outcome;
    }

private:
    int periodMs_;
    bool selfCheck_;
    practice::PracticeLook look_;
    std::optional<practice::ToolFolder> folder_;  // a copy of the tool with its settings; none: the default
    practice::TemporaryFile log_{"qbr"};
    practice::PracticeLogReader reader_{log_.path()};
    std::optional<practice::RunningTool> tool_;
    std::optional<practice::PracticeClient> client_;
};

void PrintRow(int periodMs, const char* card, const Tally& tally) {
    const auto summary = practice::Summarise(tally.reactionMs);
    std::printf("%8d  %-6s  %4d/%-4d  %5d  %7d  %9lld  %6lld  %6lld\n", periodMs, card, tally.correct, tally.tries,
                tally.wrong, tally.missing, static_cast<long long>(summary.median),
                static_cast<long long>(summary.p95), static_cast<long long>(summary.max));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!ParseSettings(argc, argv, settings)) {
        std::fprintf(stderr, "usage: bench_reaction [--picks N] [--periods 200,300,350,500] [--self-check] [--other-client]\n");
        return 2;
    }
    std::printf("Reaction: %s against QuorvelPractice.exe%s, %d picks per card and period\n",
                settings.selfCheck ? "the benchmark itself (--self-check)" : "Quorvel.exe",
                settings.otherClient ? " at 1280 x 720, card at (593, 653), other colours, with a Quorvel.ini for them"
                                     : "", settings.picks);
    std::printf("Times: how long the locked card had shown when W locked it (blue shows first, so a blue pick's\n"
                "time runs from the first W). Design bound: seen within 70 ms, acted on within 100 ms more.\n\n");
    std::printf("cycle_ms  card    correct    wrong  no_lock  median_ms  p95_ms  max_ms\n");

    for (int periodMs : settings.periods) {
        Rig rig(periodMs, settings.selfCheck, settings.otherClient);
        if (!rig.Start()) {
            std::fprintf(stderr, "The tool or the practice client did not start beside the benchmark.\n");
            return 1;
        }
        Tally all;
        for (Card card : {Card::Yellow, Card::Red, Card::Blue}) {
            Tally tally;
            for (int i = 0; i < settings.picks; ++i) {
                ++tally.tries;
                const auto [started, lock] = rig.Pick(card);
                if (!started) {
                    std::fprintf(stderr, "No W reached the practice client after the %s hotkey: the tool does not "
                                         "pick cards yet.\n", practice::CardName(card));
                    return 1;
                }
                if (!lock) {
                    // A watch may be left armed: start afresh so it cannot take the next pick's card.
                    ++tally.missing;
                    if (!rig.Start()) return 1;
                } else if (lock->card != card) {
                    ++tally.wrong;
                } else {
                    ++tally.correct;
                    tally.reactionMs.push_back(lock->shownMs);
                }
            }
            PrintRow(periodMs, practice::CardName(card), tally);
            all.Add(tally);
        }
        PrintRow(periodMs, "all", all);
    }
    return 0;
}
