// QuorvelPractice.exe itself: its command line, and a round played with real key presses and
// read off the screen as the tool reads it.
#include <gtest/gtest.h>

#include "tools/practice/practice_driver.h"
#include "tools/practice/practice_window.h"

using practice::Card;
using practice::LogEvent;

namespace {

// Each case runs the program until its message box shows, reads the box, dismisses it, and then
// compares the exit code and what was written to stderr. The same text is expected in both places,
// so a script and a player learn the same thing.
TEST(PracticeProgram, CommandLineMistakesAndHelpAreShownAndWrittenToStderr) {
    struct Case {
        const char* args;
        const char* says;
        DWORD exitCode;
    };
    // A refused argument and a log that cannot be opened both end with 2, while asking for help is
    // no mistake and ends with 0.
    const Case cases[] = {
        {"--cycle-ms 20", "from 100 to 5000, not \"20\"", 2},
        {"--cycle-ms 300 --speed 2", "Unknown argument \"--speed\"", 2},
        {"--log", "--log needs the name of a file", 2},
        {"--log C:\\no\\such\\folder\\practice.log", "\"C:\\no\\such\\folder\\practice.log\" cannot be opened", 2},
        {"--help", "W starts the cycle", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        practice::TemporaryFile errors("qpe");
        framework::UniqueHandle errorFile(CreateFileA(errors.path().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        // The program's path is quoted so that a space in a folder name does not split it; the
        // case's arguments follow as they would be typed.
        auto child =
            practice::ChildProcess::Start(practice::QuotedProgramPath("QuorvelPractice.exe") + " " + c.args, errorFile.get());
        ASSERT_TRUE(child);
        // A GUI program: the message box is what a player who double-clicked it sees.
        HWND box = practice::WaitForProcessWindow(child.id(), "#32770", nullptr, 15000);
        // The class waited for, #32770, is the one Windows gives to dialogs, message boxes
        // included.
        ASSERT_TRUE(box);
        char caption[64] = "";
        GetWindowTextA(box, caption, sizeof caption);
        EXPECT_STREQ(caption, "Quorvel practice");
        const std::string shown = practice::StaticTexts(box);
        EXPECT_NE(shown.find(c.says), std::string::npos) << shown;
        // Both languages, Chinese first; the whole box, its button too, on the screen.
        const std::size_t chinese = shown.find("QuorvelPractice：代替游戏客户端");
        EXPECT_NE(chinese, std::string::npos) << shown;
        EXPECT_LT(chinese, shown.find("QuorvelPractice: a stand-in for the game client")) << shown;
        EXPECT_NE(shown.find("用法 / Usage: QuorvelPractice.exe"), std::string::npos) << shown;
        EXPECT_NE(shown.find("--cycle-ms N：每张牌显示多久"), std::string::npos) << shown;
        RECT boxRect{};
        GetWindowRect(box, &boxRect);
        EXPECT_GE(boxRect.top, 0);
        EXPECT_LE(boxRect.bottom, GetSystemMetrics(SM_CYSCREEN));
        // Stands for a click on OK. It is posted and not sent, so this thread goes straight on to
        // wait for the process with its own time limit.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        // Compared as an optional, so an empty result fails even where the expected code is 0.
        EXPECT_EQ(child.WaitForExit(10000), std::optional<DWORD>(c.exitCode));
        // The child has ended by now, so closing this last handle here comes after everything it
        // had to write.
        errorFile.reset();
        const std::string written = errors.Contents();
        EXPECT_NE(written.find(c.says), std::string::npos) << written;
        EXPECT_NE(written.find("用法 / Usage:"), std::string::npos) << written;
    }
}

TEST(PracticeProgram, RoundsPlayedWithTheKeyboardAndReadOffTheScreen) {
    practice::TemporaryFile log("qpl");
    auto client = practice::StartPracticeClient(1000, log.path());
    ASSERT_TRUE(client);
    // Real key presses go to whichever window has the foreground, so without this the W could land
    // in another program.
    ASSERT_TRUE(practice::BringToForeground(client->window));
    practice::PracticeLogReader reader(log.path());
    const COLORREF resting = practice::kRestingSlotColour;
    EXPECT_TRUE(practice::WaitForCardPointColour(client->window, resting, 2000));

    // Each card is watched for on the screen and locked the moment it shows; 1000 ms a card
    // leaves a wide margin for the key to arrive while it still shows.
    for (Card wanted : {Card::Red, Card::Yellow, Card::Blue, Card::Red}) {
        SCOPED_TRACE(practice::CardName(wanted));
        practice::PressKey('W');
        // The start is confirmed in the log before the screen is watched, so a lost first W fails
        // here and the second W cannot be mistaken for it.
        const auto start = reader.NextEvent(3000);
        ASSERT_TRUE(start);
        EXPECT_EQ(start->kind, LogEvent::Kind::Start);
        // Three cards at 1000 ms each make a turn of 3000 ms, so 4000 ms is long enough to meet
        // any of them. Yellow, the last, first shows after about 2000 ms.
        ASSERT_TRUE(practice::WaitForCardPointColour(client->window, practice::CardColour(wanted), 4000));
        const practice::PracticeLook look;
        // The corners of a block around the card point show that the colour fills an area and not
        // a single pixel.
        for (POINT off : {POINT{-4, -4}, POINT{4, 4}, POINT{4, -4}, POINT{-4, 4}})
            EXPECT_EQ(practice::ScreenColourAt(client->window, look.pointX + off.x, look.pointY + off.y),
                      practice::CardColour(wanted));
        practice::PressKey('W');
        const auto lock = reader.NextEvent(3000);
        ASSERT_TRUE(lock);
        ASSERT_EQ(lock->kind, LogEvent::Kind::Lock);
        EXPECT_EQ(lock->card, wanted);
        EXPECT_EQ(lock->cycleMs, 1000);
        // The card changes after 1000 ms, so a larger value would mean that the time was counted
        // from somewhere other than the moment this card appeared.
        EXPECT_LT(lock->shownMs, 1000);
        // The next round's first W must find the slot at rest, because a W during a cycle locks a
        // card and does not start one.
        EXPECT_TRUE(practice::WaitForCardPointColour(client->window, resting, 2000));
    }

    PostMessageA(client->window, WM_CLOSE, 0, 0);
    EXPECT_EQ(client->process.WaitForExit(10000), std::optional<DWORD>(0));
}

}  // namespace
