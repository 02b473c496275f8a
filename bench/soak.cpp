// Soak: Quorvel.exe for a long run against the practice client, which comes and goes (closed, then
// back, then minimised, then back), with a pick every few seconds. Every few seconds it samples what
// the tool holds: working set, private bytes, handles, GDI and USER objects, threads. Prints the
// table, then first, last, minimum and maximum of each column and whether it stayed flat.
//
//   bench_soak [--minutes N] [--sample-seconds S]      (10 minutes and 5 s unless given)
//
// The verdict compares the median of the first three samples after the warm-up (the first client
// round, in which the tool's lazily made things appear) with the median of the last three: a
// transient pick thread or a trim of the working set at a sample does not count as growth.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/process_counters.h"
#include "tools/practice/practice_driver.h"

using practice::Card;

namespace {

constexpr int kCycleMs = 500;
constexpr DWORD kPickEveryMs = 3000;
constexpr DWORD kClientUpMs = 30000;
constexpr DWORD kClientAwayMs = 12000;
constexpr DWORD kLockTimeoutMs = 3 * kCycleMs * 2 + 2000;
constexpr DWORD kBetweenPicksMs = 400;
constexpr double kWarmUpSeconds = (kClientUpMs + kClientAwayMs) / 1000.0;
// Byte counts move by a page here and there (heap growth in steps, trims); growth beyond this is a leak.
constexpr std::int64_t kByteSlack = 256 * 1024;

struct Settings {
    double minutes = 10;
    double sampleSeconds = 5;
};

bool ParseSettings(int argc, char** argv, Settings& settings) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const double value = std::atof(argv[i + 1]);
        if (value <= 0) return false;
        if (arg == "--minutes")
            settings.minutes = value;
        else if (arg == "--sample-seconds")
            settings.sampleSeconds = value;
        else
            return false;
    }
    return argc % 2 == 1;
}

struct Sample {
    double seconds = 0;
    std::int64_t workingSetKb = 0, privateKb = 0, handles = 0, gdi = 0, user = 0, threads = 0;
};

struct Column {
    const char* name;
    std::int64_t Sample::*value;
    std::int64_t slack;
};
const Column kColumns[] = {
    {"working set KB", &Sample::workingSetKb, kByteSlack / 1024}, {"private KB", &Sample::privateKb, kByteSlack / 1024},
    {"handles", &Sample::handles, 0},                              {"GDI objects", &Sample::gdi, 0},
    {"USER objects", &Sample::user, 0},                            {"threads", &Sample::threads, 0},
};

enum class ClientPhase { Up, Closed, Minimised };

const char* PhaseName(ClientPhase phase) {
    switch (phase) {
    case ClientPhase::Up: return "up";
    case ClientPhase::Closed: return "closed";
    case ClientPhase::Minimised: return "minimised";
    }
    return "";
}

struct PickTally {
    int tries = 0, correct = 0, wrong = 0, missing = 0, awayPicks = 0;
};

class Soak {
public:
    bool Start() {
        tool_ = practice::StartTool();
        return tool_ && ShowClient();
    }

    // One step of the run: the client's coming or going when due, then a pick.
    void Step(double nowMs) {
        if (nowMs >= phaseEndsMs_) {
            if (phase_ == ClientPhase::Up)
                HideClient();
            else if (!ShowClient())
                std::fprintf(stderr, "The practice client did not come back at %.0f s.\n", nowMs / 1000);
            phaseEndsMs_ = nowMs + (phase_ == ClientPhase::Up ? kClientUpMs : kClientAwayMs);
        }
        Pick();
    }

    bool ToolRunning() const { return tool_->process.Running(); }

    Sample Measure(double seconds) const {
        Sample sample;
        sample.seconds = seconds;
        const DWORD id = tool_->process.id();
        if (const auto usage = process_counters::UsageOf(id)) {
            sample.workingSetKb = static_cast<std::int64_t>(usage->workingSetBytes / 1024);
            sample.privateKb = static_cast<std::int64_t>(usage->privateBytes / 1024);
            sample.gdi = usage->gdiObjects;
            sample.user = usage->userObjects;
        }
        sample.handles = process_counters::HandleCount(id);
        sample.threads = process_counters::ThreadCount(id);
        return sample;
    }

    ClientPhase phase() const { return phase_; }
    const PickTally& tally() const { return tally_; }

private:
    bool ShowClient() {
        if (phase_ == ClientPhase::Minimised && client_) {
            ShowWindowAsync(client_->window, SW_RESTORE);
        } else {
            client_ = practice::StartPracticeClient(kCycleMs, log_.path());
        }
        phase_ = ClientPhase::Up;
        return client_ && practice::BringToForeground(client_->window);
    }

    // Closed and minimised in turn.
    void HideClient() {
        phase_ = lastAway_ == ClientPhase::Closed ? ClientPhase::Minimised : ClientPhase::Closed;
        lastAway_ = phase_;
        if (phase_ == ClientPhase::Closed)
            client_.reset();
        else
            ShowWindowAsync(client_->window, SW_MINIMIZE);
    }

    // With the client up, the three cards in turn, each judged by the client's log; with it away,
    // blue only, which locks on whatever the card point shows, so each away pick is a whole pick
    // (its two W) rather than a watch left to the next pick's disarming or to its timeout.
    void Pick() {
        reader_.SkipToEnd();
        if (phase_ != ClientPhase::Up) {
            ++tally_.awayPicks;
            practice::PressKey(practice::HotkeyFor(Card::Blue));
            practice::Wait(kBetweenPicksMs);
            return;
        }
        const Card card = kCards[static_cast<std::size_t>(tally_.tries) % 3];
        ++tally_.tries;
        practice::BringToForeground(client_->window);
        practice::PressKey(practice::HotkeyFor(card));
        const auto lock = reader_.NextLock(kLockTimeoutMs);
        if (!lock) {
            ++tally_.missing;
            // The client's cycle still runs: this W ends it, so the next pick's W starts a fresh one.
            // The tool's watch, armed still, sees only the resting slot until that pick disarms it.
            practice::PressKey('W');
        } else {
            ++(lock->card == card ? tally_.correct : tally_.wrong);
        }
        practice::Wait(kBetweenPicksMs);
    }

    static constexpr Card kCards[] = {Card::Yellow, Card::Red, Card::Blue};

    practice::TemporaryFile log_{"qsk"};
    practice::PracticeLogReader reader_{log_.path()};
    std::optional<practice::RunningTool> tool_;
    std::optional<practice::PracticeClient> client_;
    ClientPhase phase_ = ClientPhase::Closed;
    ClientPhase lastAway_ = ClientPhase::Minimised;
    double phaseEndsMs_ = kClientUpMs;
    PickTally tally_;
};

std::int64_t MedianOf(std::vector<std::int64_t> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[(values.size() - 1) / 2];
}

void PrintSummary(const std::vector<Sample>& samples) {
    std::vector<Sample> warm;
    for (const Sample& s : samples)
        if (s.seconds >= kWarmUpSeconds) warm.push_back(s);
    if (warm.size() < 6) warm = samples;  // a short run: judge it whole
    std::printf("\n%-15s %10s %10s %10s %10s   %s\n", "column", "first", "last", "min", "max", "verdict");
    bool allFlat = true;
    for (const Column& column : kColumns) {
        std::vector<std::int64_t> values;
        for (const Sample& s : samples) values.push_back(s.*column.value);
        std::vector<std::int64_t> head, tail;
        for (std::size_t i = 0; i < 3 && i < warm.size(); ++i) {
            head.push_back(warm[i].*column.value);
            tail.push_back(warm[warm.size() - 1 - i].*column.value);
        }
        const std::int64_t growth = MedianOf(tail) - MedianOf(head);
        const double minutes = (warm.back().seconds - warm.front().seconds) / 60.0;
        char verdict[96];
        if (growth <= column.slack)
            std::snprintf(verdict, sizeof verdict, "flat (%+lld)", static_cast<long long>(growth));
        else
            std::snprintf(verdict, sizeof verdict, "grew by %lld (%.1f a minute)", static_cast<long long>(growth),
                          minutes > 0 ? static_cast<double>(growth) / minutes : 0.0);
        allFlat = allFlat && growth <= column.slack;
        std::printf("%-15s %10lld %10lld %10lld %10lld   %s\n", column.name, static_cast<long long>(values.front()),
                    static_cast<long long>(values.back()),
                    static_cast<long long>(*std::min_element(values.begin(), values.end())),
                    static_cast<long long>(*std::max_element(values.begin(), values.end())), verdict);
    }
    std::printf("verdict: %s\n", allFlat ? "flat" : "growth (see above)");
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!ParseSettings(argc, argv, settings)) {
        std::fprintf(stderr, "usage: bench_soak [--minutes N] [--sample-seconds S]\n");
        return 2;
    }
    Soak soak;
    if (!soak.Start()) {
        std::fprintf(stderr, "The tool or the practice client did not start beside the benchmark.\n");
        return 1;
    }
    std::printf("Soak: Quorvel.exe for %.1f minutes, a pick every %.0f s, the practice client up %.0f s then away "
                "%.0f s (closed and minimised in turn); a sample every %.0f s.\n",
                settings.minutes, kPickEveryMs / 1000.0, kClientUpMs / 1000.0, kClientAwayMs / 1000.0,
                settings.sampleSeconds);
    std::printf("Under Wine, GetGuiResources may answer 0 for GDI and USER objects.\n\n");
    std::printf("%7s %9s %9s %8s %6s %6s %8s  %-9s %s\n", "time_s", "ws_KB", "priv_KB", "handles", "gdi", "user",
                "threads", "client", "picks ok/tries");

    const ULONGLONG start = GetTickCount64();
    const auto elapsed = [&] { return static_cast<double>(GetTickCount64() - start) / 1000.0; };
    const double endSeconds = settings.minutes * 60;
    double nextSample = 0, nextPick = kPickEveryMs / 1000.0;
    std::vector<Sample> samples;
    while (elapsed() < endSeconds) {
        if (!soak.ToolRunning()) {
            std::fprintf(stderr, "Quorvel.exe ended during the soak at %.0f s.\n", elapsed());
            return 1;
        }
        if (elapsed() >= nextSample) {
            samples.push_back(soak.Measure(elapsed()));
            const Sample& s = samples.back();
            std::printf("%7.0f %9lld %9lld %8lld %6lld %6lld %8lld  %-9s %d/%d\n", s.seconds,
                        static_cast<long long>(s.workingSetKb), static_cast<long long>(s.privateKb),
                        static_cast<long long>(s.handles), static_cast<long long>(s.gdi),
                        static_cast<long long>(s.user), static_cast<long long>(s.threads), PhaseName(soak.phase()),
                        soak.tally().correct, soak.tally().tries);
            std::fflush(stdout);
            nextSample += settings.sampleSeconds;
        }
        if (elapsed() >= nextPick) {
            soak.Step(elapsed() * 1000);
            nextPick += kPickEveryMs / 1000.0;
        }
        practice::Wait(20);
    }
    samples.push_back(soak.Measure(elapsed()));
    const PickTally& tally = soak.tally();
    std::printf("\npicks with the client up: %d correct, %d wrong, %d without a lock, of %d; %d blue picks with it "
                "away\n",
                tally.correct, tally.wrong, tally.missing, tally.tries, tally.awayPicks);
    PrintSummary(samples);
    return 0;
}
