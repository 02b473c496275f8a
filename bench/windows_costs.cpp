// Quorvel.exe at a player's Windows costs (bench/cost_model/cost_model.h), against the practice
// client, as a player uses it: once at Wine's own costs and once with every read of the screen's DC
// waiting --read-ms (20) and timers, sleeps and timed waits on the 15.625 ms system tick. Both runs
// are of the same patched copy of the exe, so the counting is the same in both. Prints taps seen by
// how long they were held, picks right and the worst reaction per card at two card times, the longest
// gap between two polls of the keys, how often the keys are polled and the screen read, and the UI
// thread's wake-ups a second, idle, while picking and with the calibration window open (pointing,
// then watching).
//
//   bench_windows_costs [--taps N] [--picks N] [--read-ms N] [--tool PATH] [--idle]
//
// --tool measures another build of Quorvel.exe (main before a change, say); --idle measures only
// the idle tool's poll gaps and wake-ups.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/cost_model/cost_model.h"
#include "bench/cost_model/modelled_tool.h"
#include "calibration/calibration_window.h"
#include "card/owned_keys.h"
#include "tools/practice/practice_driver.h"

using practice::Card;

namespace {

constexpr DWORD kTapLengthsMs[] = {40, 60, 80, 120};
constexpr DWORD kCalibrationTapMs = 60;
// Below this Wine's own key-state cache can hide a tap from any poller, with or without the model.
constexpr DWORD kWineCacheMs = 50;
constexpr int kCardTimesMs[] = {500, 300};
constexpr DWORD kIdleMs = 5000;
constexpr DWORD kFirstWTimeoutMs = 1000;
// A calibration watch lasts 5 s; F8 starts the next one a little after.
constexpr DWORD kCalibrationWatchMs = 5200;
// A blue tap's watch locks at its first tick, whatever shows.
constexpr DWORD kBlueLockTimeoutMs = 2000;
constexpr DWORD kAfterPickMs = 400;

struct Options {
    int taps = 20;
    int picks = 10;
    DWORD readMs = 20;
    std::string tool;  // the Quorvel.exe to measure; empty: the one beside the benchmark
    bool idleOnly = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--idle") {
            options.idleOnly = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        const int number = std::atoi(value.c_str());
        if (name == "--tool") options.tool = value;
        else if (name == "--taps" && number > 0) options.taps = number;
        else if (name == "--picks" && number > 0) options.picks = number;
        else if (name == "--read-ms" && number >= 0) options.readMs = static_cast<DWORD>(number);
        else return false;
    }
    return true;
}

// The model's counters in a running tool.
class Counters {
public:
    bool Open(DWORD processId) {
        mapping_.reset(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, cost_model::CountersName(processId).c_str()));
        view_ = mapping_ ? static_cast<cost_model::Counters*>(
                               MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(cost_model::Counters)))
                         : nullptr;
        return view_ && view_->importsTaken > 0;
    }
    ~Counters() {
        if (view_) UnmapViewOfFile(view_);
    }
    void StartMeasure() {
        InterlockedIncrement(&view_->epoch);
        wakeUps_ = view_->uiWakeUps;
        waitReturns_ = view_->uiWaitReturns;
        screenReads_ = view_->screenReads;
        started_ = GetTickCount64();
        polls_.clear();
        for (const auto& reader : view_->readers) polls_[reader.threadId] = reader.polls;
    }
    double WakeUpsPerSecond() const { return PerSecond(view_->uiWakeUps - wakeUps_); }
    double WaitReturnsPerSecond() const { return PerSecond(view_->uiWaitReturns - waitReturns_); }
    double ScreenReadsPerSecond() const { return PerSecond(view_->screenReads - screenReads_); }
    // The thread that polled the most since the measure started: its polls a second (at Windows'
    // tick a 10 ms poll comes every 16 ms) and its longest gap.
    double PollsPerSecond() const { return PerSecond(Poller().polls); }
    double LongestPollGapMs() const { return Poller().maxGapUs / 1000.0; }

private:
    struct PollerFigures {
        LONG polls = 0, maxGapUs = 0;
    };
    PollerFigures Poller() const {
        PollerFigures most;
        for (const auto& reader : view_->readers) {
            if (!reader.threadId || reader.epochSeen != view_->epoch) continue;
            const auto before = polls_.find(reader.threadId);
            const LONG polls = reader.polls - (before == polls_.end() ? 0 : before->second);
            if (polls > most.polls) most = {polls, reader.maxGapUs};
        }
        return most;
    }

    framework::UniqueHandle mapping_;
    cost_model::Counters* view_ = nullptr;
    double PerSecond(LONG count) const {
        const double seconds = static_cast<double>(GetTickCount64() - started_) / 1000.0;
        return seconds > 0 ? count / seconds : 0;
    }

    LONG wakeUps_ = 0, waitReturns_ = 0, screenReads_ = 0;
    ULONGLONG started_ = 0;
    std::map<DWORD, LONG> polls_;
};

struct PhaseFigures {
    double longestPollGapMs = 0;
    double wakeUpsPerSecond = 0;
    double waitReturnsPerSecond = 0;
    double pollsPerSecond = 0;
    double screenReadsPerSecond = 0;
};

struct CardFigures {
    int right = 0, tries = 0;
    std::int64_t worstMs = 0;
};

struct RunFigures {
    std::map<DWORD, int> tapsSeen;  // by hold
    int calibrationPointingTaps = 0, calibrationWatchingTaps = 0;
    std::map<int, std::array<CardFigures, 3>> cards;  // by card time
    PhaseFigures idle, picking, pointing, watching;
};

class Run {
public:
    Run(const Options& options, bool modelled) : options_(options), modelled_(modelled) {}

    bool Go(RunFigures& figures, std::string& why) {
        if (!folder_.Make(options_.tool, why)) return false;
        cost_model::UseModelInToolsStarted(modelled_, options_.readMs);
        tool_ = practice::StartTool(folder_.path());
        if (!tool_ || !counters_.Open(tool_->process.id())) {
            why = "the patched tool did not start with the model in it";
            return false;
        }
        if (!StartClient(kCardTimesMs[0], why)) return false;

        counters_.StartMeasure();
        practice::Wait(kIdleMs);
        figures.idle = Phase();
        if (options_.idleOnly) return true;

        counters_.StartMeasure();
        for (DWORD hold : kTapLengthsMs)
            for (int i = 0; i < options_.taps; ++i) figures.tapsSeen[hold] += Tap(hold) ? 1 : 0;
        for (int cardMs : kCardTimesMs) {
            if (cardMs != kCardTimesMs[0] && !StartClient(cardMs, why)) return false;
            for (Card card : {Card::Yellow, Card::Red, Card::Blue})
                for (int i = 0; i < options_.picks; ++i)
                    Pick(card, cardMs, figures.cards[cardMs][static_cast<int>(card)]);
        }
        figures.picking = Phase();

        if (!OpenCalibration(why)) return false;
        counters_.StartMeasure();
        for (int i = 0; i < options_.taps; ++i) figures.calibrationPointingTaps += Tap(kCalibrationTapMs) ? 1 : 0;
        figures.pointing = Phase();
        counters_.StartMeasure();
        ULONGLONG watchStarted = 0;
        for (int i = 0; i < options_.taps; ++i) {
            if (GetTickCount64() - watchStarted > kCalibrationWatchMs) {
                practice::PressKey(static_cast<BYTE>(kTakePointKey));
                watchStarted = GetTickCount64();
            }
            figures.calibrationWatchingTaps += Tap(kCalibrationTapMs) ? 1 : 0;
        }
        figures.watching = Phase();
        return true;
    }

private:
    bool StartClient(int cardMs, std::string& why) {
        client_.reset();
        client_ = practice::StartPracticeClient(cardMs, log_.path());
        if (!client_ || !practice::BringToForeground(client_->window)) {
            why = "the practice client did not start beside the benchmark";
            return false;
        }
        return true;
    }

    PhaseFigures Phase() const {
        return {counters_.LongestPollGapMs(), counters_.WakeUpsPerSecond(), counters_.WaitReturnsPerSecond(),
                counters_.PollsPerSecond(), counters_.ScreenReadsPerSecond()};
    }

    // A blue pick's tap: true when the tool's W started the cycle.
    bool Tap(DWORD holdMs) {
        reader_.SkipToEnd();
        practice::BringToForeground(client_->window);
        practice::PressKey(practice::HotkeyFor(Card::Blue), holdMs);
        const auto start = reader_.NextEvent(kFirstWTimeoutMs);
        const bool seen = start && start->kind == practice::LogEvent::Kind::Start;
        if (seen) reader_.NextLock(kBlueLockTimeoutMs);
        practice::Wait(kAfterPickMs);
        return seen;
    }

    void Pick(Card card, int cardMs, CardFigures& figures) {
        reader_.SkipToEnd();
        practice::BringToForeground(client_->window);
        practice::PressKey(practice::HotkeyFor(card));
        ++figures.tries;
        const auto start = reader_.NextEvent(kFirstWTimeoutMs);
        const auto lock = start && start->kind == practice::LogEvent::Kind::Start
                              ? reader_.NextLock(static_cast<DWORD>(cardMs) * 6 + 2000)
                              : std::nullopt;
        if (lock && lock->card == card) {
            ++figures.right;
            figures.worstMs = std::max(figures.worstMs, lock->shownMs);
        }
        practice::Wait(kAfterPickMs);
    }

    // Alt+Space on the panel, the menu's last entry; then the pointer on the client's card point.
    bool OpenCalibration(std::string& why) {
        practice::BringToForeground(tool_->window);
        practice::KeyDown(VK_MENU);
        practice::PressKey(VK_SPACE);
        practice::KeyUp(VK_MENU);
        if (practice::WaitForProcessWindow(tool_->process.id(), "#32768", nullptr, 3000)) {
            practice::PressKey(VK_UP);
            practice::PressKey(VK_RETURN);
        }
        calibration_ = practice::WaitForProcessWindow(tool_->process.id(), "QuorvelCalibration", nullptr, 5000);
        if (!calibration_) {
            why = "the calibration window did not open from the panel's system menu";
            return false;
        }
        practice::Wait(1000);  // it comes to the front as the system gets round to it
        practice::BringToForeground(client_->window);
        POINT card{practice::PracticeLook{}.pointX, practice::PracticeLook{}.pointY};
        ClientToScreen(client_->window, &card);
        SetCursorPos(card.x, card.y);
        practice::Wait(500);
        return true;
    }

    const Options& options_;
    bool modelled_;
    cost_model::ModelledToolFolder folder_;
    practice::TemporaryFile log_{"qwc"};
    practice::PracticeLogReader reader_{log_.path()};
    std::optional<practice::RunningTool> tool_;
    Counters counters_;
    std::optional<practice::PracticeClient> client_;
    HWND calibration_ = nullptr;
};

void PrintRow(const std::string& label, const std::string& wine, const std::string& model, const char* note = "") {
    std::printf("%-58s %14s %14s  %s\n", label.c_str(), wine.c_str(), model.c_str(), note);
}

std::string OutOf(int seen, int of) { return std::to_string(seen) + "/" + std::to_string(of); }

std::string Ms(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

std::string PerSecond(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", rate);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: bench_windows_costs [--taps N] [--picks N] [--read-ms N] [--tool PATH] [--idle]\n");
        return 2;
    }
    RunFigures wine, model;
    for (bool modelled : {false, true}) {
        std::string why;
        Run run(options, modelled);
        if (!run.Go(modelled ? model : wine, why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
    }

    std::printf("Quorvel.exe against QuorvelPractice.exe: at Wine's own costs, and with the Windows cost model\n"
                "(every read of the screen's DC waits %lu ms; timers, sleeps and timed waits on the %.3f ms tick).\n"
                "Wake-ups: the UI thread's waiting calls that blocked, of all its waiting calls.\n\n",
                options.readMs, cost_model::kTickMs);
    PrintRow("", "Wine's costs", "Windows model");
    if (!options.idleOnly) {
        for (DWORD hold : kTapLengthsMs)
            PrintRow("taps of 3 that started a pick, held " + std::to_string(hold) + " ms",
                     OutOf(wine.tapsSeen[hold], options.taps), OutOf(model.tapsSeen[hold], options.taps),
                     hold < kWineCacheMs ? "(Wine's key-state cache misses taps under ~50 ms, model or not)" : "");
        for (int cardMs : kCardTimesMs)
            for (Card card : {Card::Yellow, Card::Red, Card::Blue}) {
                const CardFigures& w = wine.cards[cardMs][static_cast<int>(card)];
                const CardFigures& m = model.cards[cardMs][static_cast<int>(card)];
                const std::string label = std::to_string(cardMs) + " ms cards, " + practice::CardName(card);
                PrintRow(label + ": picks right", OutOf(w.right, w.tries), OutOf(m.right, m.tries));
                PrintRow(label + ": worst reaction", Ms(static_cast<double>(w.worstMs)),
                         Ms(static_cast<double>(m.worstMs)));
            }
        PrintRow("calibration pointing: taps of 60 ms seen", OutOf(wine.calibrationPointingTaps, options.taps),
                 OutOf(model.calibrationPointingTaps, options.taps));
        PrintRow("calibration watching: taps of 60 ms seen", OutOf(wine.calibrationWatchingTaps, options.taps),
                 OutOf(model.calibrationWatchingTaps, options.taps));
    }
    const std::pair<const char*, PhaseFigures RunFigures::*> phases[] = {
        {"idle", &RunFigures::idle},
        {"taps and picks", &RunFigures::picking},
        {"calibration pointing", &RunFigures::pointing},
        {"calibration watching", &RunFigures::watching},
    };
    const std::size_t phasesRun = options.idleOnly ? 1 : std::size(phases);
    const std::pair<const char*, double PhaseFigures::*> rates[] = {
        {"polls of the keys a second, ", &PhaseFigures::pollsPerSecond},
        {"UI thread's wake-ups a second, ", &PhaseFigures::wakeUpsPerSecond},
        {"UI thread's waiting calls a second, ", &PhaseFigures::waitReturnsPerSecond},
        {"screen reads a second, ", &PhaseFigures::screenReadsPerSecond},
    };
    for (std::size_t i = 0; i < phasesRun; ++i)
        PrintRow(std::string("longest gap between two polls, ") + phases[i].first,
                 Ms((wine.*phases[i].second).longestPollGapMs), Ms((model.*phases[i].second).longestPollGapMs));
    for (const auto& [name, rate] : rates)
        for (std::size_t i = 0; i < phasesRun; ++i)
            PrintRow(name + std::string(phases[i].first), PerSecond((wine.*phases[i].second).*rate),
                     PerSecond((model.*phases[i].second).*rate));
    return 0;
}
