// What calibrated values lock: Quorvel.exe calibrated against the practice client (1280 x 720, its
// own point and colours) after one round, two rounds and a watch-long cycle, at jitter 0, 8 and 20;
// then 10 picks of each card with the values saved, or what the window said when it saved nothing.
#include <windows.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "framework/text.h"
#include "settings/settings_file.h"
#include "tools/practice/calibration_player.h"

namespace {

using practice::Card;

constexpr int kCycleMs = 500;
constexpr int kPicksPerCard = 10;
constexpr POINT kCardPoint{593, 653};

struct Outcome {
    std::string said;  // the watch's end, as the window put it
    std::array<int, 3> locked{};  // right locks of each card, indexed by Card
    std::string tolerance;
};

std::string FirstLine(const std::string& texts, const char* from) {
    const std::size_t start = texts.find(from);
    if (start == std::string::npos) return "?";
    return texts.substr(start, texts.find_first_of("\r\n", start) - start);
}

Outcome Said(std::string what) {
    Outcome outcome;
    outcome.said = std::move(what);
    return outcome;
}

Outcome Run(int jitter, std::optional<int> rounds) {
    practice::ToolFolder folder("");
    practice::TemporaryFile log("qcbench");
    practice::PracticeLogReader reader(log.path());
    practice::PracticeLook look = practice::OtherClientLook(jitter);
    std::optional<practice::RunningTool> tool = practice::StartTool(folder.path());
    std::optional<practice::PracticeClient> client = practice::StartPracticeClient(kCycleMs, log.path(), look);
    if (!tool || !client) return Said("the tool or the client did not start");
    practice::CalibrationPlayer player(*tool, *client);
    if (!player.Open() || !player.TakePoint(kCardPoint) || !player.Watch(rounds)) return Said(player.error());
    if (!rounds) practice::PressKey('W');
    if (!player.Says("Found")) return Said(FirstLine(player.Texts(), "Could not"));
    Outcome outcome = Said("found");
    player.ClickSave();
    if (!player.WaitUntilSays("Saved to Quorvel.ini", 3000)) return Said("not saved: " + player.Texts());
    std::vector<SettingsProblem> problems;
    outcome.tolerance = std::to_string(
        ReadSettingsFile(framework::WideFromCodePage(folder.path() + "Quorvel.ini", CP_ACP), problems).tolerance);
    outcome.locked = practice::PickEachCard(client->window, reader, kPicksPerCard);
    return outcome;
}

}  // namespace

int main() {
    std::printf("jitter  rounds  outcome  tolerance  yellow  red  blue (right locks of %d)\n", kPicksPerCard);
    for (int jitter : {0, 8, 20}) {
        for (std::optional<int> rounds : {std::optional<int>(1), std::optional<int>(2), std::optional<int>()}) {
            const Outcome o = Run(jitter, rounds);
            const std::string roundsText = rounds ? std::to_string(*rounds) : "many";
            if (o.said != "found") {
                std::printf("%6d  %6s  nothing saved: %s\n", jitter, roundsText.c_str(), o.said.c_str());
                continue;
            }
            std::printf("%6d  %6s  found    %9s  %6d  %3d  %4d\n", jitter, roundsText.c_str(), o.tolerance.c_str(),
                        o.locked[static_cast<int>(Card::Yellow)], o.locked[static_cast<int>(Card::Red)],
                        o.locked[static_cast<int>(Card::Blue)]);
            std::fflush(stdout);
        }
    }
    return 0;
}
