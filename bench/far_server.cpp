// A far server: Quorvel.exe against the practice client playing a round trip (--lag-ms, a 33 ms
// tick), at Wine's own costs and with the Windows cost model (bench/cost_model/cost_model.h), with
// Lock=sight and Lock=clock. For each, picks of each card through the hotkeys 1, 2 and 3; prints the
// picks right out of the tries, and the median and worst time from the key to the lock (the moment the
// client's server took the locking W), as a Markdown table.
//
//   bench_far_server [--picks N] [--lags 0,150,250,400,700,1000] [--costs wine,model] [--locks sight,clock]
//                    [--read-ms N] [--tool PATH]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/cost_model/modelled_tool.h"
#include "tools/practice/practice_driver.h"

using practice::Card;

namespace {

constexpr int kCardMs = 500;
constexpr int kTickMs = 33;
constexpr DWORD kFirstWTimeoutMs = 2000;
// After a lock the tool's W still ends, and a player waits longer than this between picks too.
constexpr DWORD kAfterPickMs = 400;

struct Options {
    int picks = 10;
    std::vector<int> lags{0, 150, 250, 400, 700, 1000};
    std::vector<std::string> costs{"wine", "model"};
    std::vector<std::string> locks{"sight", "clock"};
    DWORD readMs = 20;
    std::string tool;
};

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = text.find(',', at);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--picks" && std::atoi(value.c_str()) > 0) {
            options.picks = std::atoi(value.c_str());
        } else if (name == "--lags") {
            options.lags.clear();
            for (const std::string& lag : Words(value)) options.lags.push_back(std::atoi(lag.c_str()));
        } else if (name == "--costs") {
            options.costs = Words(value);
        } else if (name == "--locks") {
            options.locks = Words(value);
        } else if (name == "--read-ms") {
            options.readMs = static_cast<DWORD>(std::atoi(value.c_str()));
        } else if (name == "--tool") {
            options.tool = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.lags.empty();
}

struct CardFigures {
    int tries = 0, right = 0;
    std::vector<std::int64_t> keyToLockMs;  // of the right picks
};

// One tool and one client: the tool with a Quorvel.ini of that lock, the client at that lag.
class Rig {
public:
    Rig(const Options& options, int lagMs, bool modelled, const std::string& lock)
        : folder_("[Card]\r\nLock=" + lock + "\r\n") {
        std::string why;
        if (!folder_.Make(options.tool, why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return;
        }
        cost_model::UseModelInToolsStarted(modelled, options.readMs);
        tool_ = practice::StartTool(folder_.path());
        practice::PracticeLook look;
        look.link = {lagMs, lagMs > 0 ? kTickMs : 0};
        client_ = practice::StartPracticeClient(kCardMs, log_.path(), look);
        lagMs_ = lagMs;
    }
    bool Up() const { return tool_ && client_; }

    void Pick(Card card, CardFigures& figures) {
        reader_.SkipToEnd();
        practice::BringToForeground(client_->window);
        const ULONGLONG pressed = GetTickCount64();
        practice::PressKey(practice::HotkeyFor(card));
        ++figures.tries;
        // The whole cycle and the round trip: a pick that never locks leaves the cycle to end.
        const DWORD cycleOverMs = game_client::kCardCycleMs + static_cast<DWORD>(lagMs_) + 1500;
        const auto start = reader_.NextEvent(kFirstWTimeoutMs + static_cast<DWORD>(lagMs_));
        std::optional<practice::LogEvent> lock;
        if (start && start->kind == practice::LogEvent::Kind::Start) {
            for (auto event = reader_.NextEvent(cycleOverMs); event; event = reader_.NextEvent(cycleOverMs)) {
                if (event->kind == practice::LogEvent::Kind::Lock) lock = event;
                if (event->kind != practice::LogEvent::Kind::Start) break;
            }
        }
        // Seen in the log a poll after the client wrote it: the lock itself came key_ms after its W.
        const auto tookMs = static_cast<std::int64_t>(GetTickCount64() - pressed);
        if (lock && lock->card == card) {
            ++figures.right;
            figures.keyToLockMs.push_back(tookMs);
        } else {
            std::fprintf(stderr, "lag %d ms: pick %d of %s locked %s\n", lagMs_, figures.tries, practice::CardName(card),
                         lock ? practice::CardName(lock->card) : start ? "nothing" : "nothing: no cycle started");
        }
        practice::Wait(kAfterPickMs);
    }

private:
    cost_model::ModelledToolFolder folder_;
    practice::TemporaryFile log_{"qfar"};
    practice::PracticeLogReader reader_{log_.path()};
    std::optional<practice::RunningTool> tool_;
    std::optional<practice::PracticeClient> client_;
    int lagMs_ = 0;
};

std::string Cell(const CardFigures& figures) {
    const practice::Summary summary = practice::Summarise(figures.keyToLockMs);
    std::string cell = std::to_string(figures.right) + "/" + std::to_string(figures.tries);
    if (summary.count > 0) cell += ", " + std::to_string(summary.median) + " / " + std::to_string(summary.max) + " ms";
    return cell;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: bench_far_server [--picks N] [--lags 0,150,...] [--costs wine,model] [--locks sight,clock] "
                     "[--read-ms N] [--tool PATH]\n");
        return 2;
    }
    std::printf("Quorvel.exe against QuorvelPractice.exe --lag-ms N --tick-ms %d, %d ms cards, %d picks of each card.\n"
                "Each cell: picks right, then the median / worst time from the key to the lock of the right ones\n"
                "(model: every read of the screen's DC waits %lu ms, timers on the %.3f ms tick).\n\n",
                kTickMs, kCardMs, options.picks, options.readMs, cost_model::kTickMs);
    std::printf("| lag | costs | lock | yellow | red | blue |\n|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (int lag : options.lags)
        for (const std::string& costs : options.costs)
            for (const std::string& lock : options.locks) {
                Rig rig(options, lag, costs == "model", lock);
                if (!rig.Up()) {
                    std::fprintf(stderr, "the tool or the client did not start\n");
                    return 1;
                }
                CardFigures figures[3];
                for (Card card : {Card::Yellow, Card::Red, Card::Blue})
                    for (int i = 0; i < options.picks; ++i) rig.Pick(card, figures[static_cast<int>(card)]);
                std::printf("| %d ms | %s | %s | %s | %s | %s |\n", lag, costs.c_str(), lock.c_str(),
                            Cell(figures[static_cast<int>(Card::Yellow)]).c_str(),
                            Cell(figures[static_cast<int>(Card::Red)]).c_str(),
                            Cell(figures[static_cast<int>(Card::Blue)]).c_str());
                std::fflush(stdout);
            }
    return 0;
}
