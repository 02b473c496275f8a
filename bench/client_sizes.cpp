// Picks with no Quorvel.ini at every common size of the game client: Quorvel.exe against the practice
// client at each size, its card where the game shows it there, 10 picks of each card. Needs a screen
// larger than the largest client and its frame:
//   tools/large-screen.sh 4000x2400 build/mingw-x86/bench_client_sizes.exe
#include <windows.h>

#include <array>
#include <cstdio>
#include <optional>

#include "tools/practice/practice_driver.h"

namespace {

using practice::Card;

constexpr int kCycleMs = 500;
constexpr int kPicksPerCard = 10;

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{1600, 900},  {1920, 1080}, {1280, 720},  {1366, 768},
                           {2560, 1440}, {1920, 1200}, {2560, 1080}, {3840, 2160}};

}  // namespace

int main() {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    std::printf("screen %d x %d; right locks of %d per card, no Quorvel.ini\n", screenWidth, screenHeight, kPicksPerCard);
    std::printf("client       point       yellow  red  blue  messages\n");
    for (const Size& size : kSizes) {
        practice::PracticeLook look;
        look.clientWidth = size.width;
        look.clientHeight = size.height;
        const game_client::ClientPoint point = practice::DefaultCardPoint(size.width, size.height);
        look.pointX = point.x;
        look.pointY = point.y;
        practice::ToolFolder folder("");
        practice::TemporaryFile log("qsizes");
        practice::PracticeLogReader reader(log.path());
        std::optional<practice::RunningTool> tool = practice::StartTool(folder.path());
        std::optional<practice::PracticeClient> client = practice::StartPracticeClient(kCycleMs, log.path(), look);
        if (!tool || !client) {
            std::printf("%4d x %-4d  the tool or the client did not start\n", size.width, size.height);
            continue;
        }
        const std::array<int, 3> locked = practice::PickEachCard(client->window, reader, kPicksPerCard);
        const std::size_t messages = practice::ProcessWindows(tool->process.id(), "#32770").size();
        std::printf("%4d x %-4d  %4d,%-4d   %6d  %3d  %4d  %zu\n", size.width, size.height, point.x, point.y,
                    locked[static_cast<int>(Card::Yellow)], locked[static_cast<int>(Card::Red)],
                    locked[static_cast<int>(Card::Blue)], messages);
        std::fflush(stdout);
    }
    return 0;
}
