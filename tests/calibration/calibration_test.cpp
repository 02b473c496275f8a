// Quorvel.exe calibrated against the practice client standing in for a 1280 x 720 game client with
// its own card point and colours: the entry chosen from the system menu, the pointer moved onto the
// card, F8 and W pressed as a player does, Save clicked with the mouse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "app/calibration_window.h"
#include "card/owned_keys.h"
#include "tools/practice/calibration_player.h"

using practice::Card;

namespace {

constexpr int kCycleMs = 500;
constexpr int kJitter = 6;
constexpr CardColour kBlue{40, 90, 220}, kRed{210, 40, 60}, kYellow{230, 210, 40};
constexpr DWORD kLockTimeoutMs = 3 * kCycleMs * 2 + 2000;

std::uint32_t Value(CardColour c) { return RGB(c.red, c.green, c.blue); }

practice::PracticeLook Look(CardColour yellow) {
    practice::PracticeLook look;
    look.clientWidth = 1280;
    look.clientHeight = 720;
    look.pointX = 593;
    look.pointY = 653;
    look.colours = {Value(kBlue), Value(kRed), Value(yellow)};
    look.jitter = kJitter;
    return look;
}

bool Says(const std::string& texts, const char* part) { return texts.find(part) != std::string::npos; }

// "Blue: 41, 93, 224" in the window's texts.
std::optional<CardColour> ColourAfter(const std::string& texts, const std::string& label) {
    std::smatch match;
    if (!std::regex_search(texts, match, std::regex(label + ": (\\d+), (\\d+), (\\d+)"))) return std::nullopt;
    return CardColour{static_cast<std::uint8_t>(std::stoi(match[1])), static_cast<std::uint8_t>(std::stoi(match[2])),
                      static_cast<std::uint8_t>(std::stoi(match[3]))};
}

std::optional<CardColour> ColourIn(const std::string& value) {
    int r = -1, g = -1, b = -1;
    char end = 0;
    if (std::sscanf(value.c_str(), "%d,%d,%d%c", &r, &g, &b, &end) != 3) return std::nullopt;
    return CardColour{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// Every showing of a card lies 1 to kJitter steps from its colour on each channel.
void ExpectWithinJitter(std::optional<CardColour> found, CardColour shown, const char* card) {
    SCOPED_TRACE(card);
    ASSERT_TRUE(found);
    EXPECT_LE(std::abs(found->red - shown.red), kJitter);
    EXPECT_LE(std::abs(found->green - shown.green), kJitter);
    EXPECT_LE(std::abs(found->blue - shown.blue), kJitter);
}

// The keys of a settings file, in file order, as "Section/Key=Value".
std::vector<std::string> FileKeys(const std::string& path) {
    std::vector<std::string> keys;
    char sections[4096] = "";
    GetPrivateProfileSectionNamesA(sections, sizeof sections, path.c_str());
    for (const char* section = sections; *section; section += strlen(section) + 1) {
        char lines[4096] = "";
        GetPrivateProfileSectionA(section, lines, sizeof lines, path.c_str());
        for (const char* line = lines; *line; line += strlen(line) + 1) keys.push_back(std::string(section) + "/" + line);
    }
    return keys;
}

class Calibration : public testing::Test {
protected:
    void Start(CardColour yellow, int jitter = kJitter) {
        tool_ = practice::StartTool(folder_.path());
        ASSERT_TRUE(tool_) << "Quorvel.exe did not start from " << folder_.path();
        practice::PracticeLook look = Look(yellow);
        look.jitter = jitter;
        client_ = practice::StartPracticeClient(kCycleMs, log_.path(), look);
        ASSERT_TRUE(client_) << "QuorvelPractice.exe did not start beside the test";
        player_.emplace(*tool_, *client_);
    }

    // Opens the window, points at the card, takes the point and cycles the cards for that many
    // rounds, or until the watch has ended and then W locks a card and ends the cycle.
    void Calibrate(std::optional<int> rounds = std::nullopt, bool fromCaption = false) {
        ASSERT_TRUE(player_->Open(fromCaption)) << player_->error();
        calibration_ = player_->window();
        ASSERT_TRUE(player_->TakePoint({593, 653})) << player_->error();
        EXPECT_TRUE(Says(Texts(), "/ game client)")) << Texts();
        ASSERT_TRUE(player_->Watch(rounds)) << player_->error();
        if (!rounds) {
            // The tool, which reads the default colours until the calibration is saved, saw no card of
            // this cycle and took its cast for one on cooldown: it takes this W for a cast, and gives
            // it up once no card has shown for as long as a cast takes.
            practice::PressKey('W');
            practice::Wait(game_client::kCastShowsACardMs);
        }
    }

    void ClickSave() { player_->ClickSave(); }
    std::string Texts() const { return player_->Texts(); }
    bool WaitUntilSays(const char* part, DWORD timeoutMs) const { return player_->WaitUntilSays(part, timeoutMs); }
    bool WaitUntilGone(const char* part, DWORD timeoutMs) const {
        for (const ULONGLONG deadline = GetTickCount64() + timeoutMs; Says(Texts(), part); practice::Wait(20)) {
            if (GetTickCount64() >= deadline) return false;
        }
        return true;
    }
    std::string IniPath() const { return folder_.path() + "Quorvel.ini"; }

    // A pick in the client with the calibrated tool, no restart in between.
    std::optional<practice::LogEvent> Pick(Card card) {
        EXPECT_TRUE(practice::BringToForeground(client_->window));
        reader_.SkipToEnd();
        practice::PressKey(practice::HotkeyFor(card));
        return reader_.NextLock(kLockTimeoutMs);
    }

    // Yellow, red and blue picked in turn that many times, each locking its own card.
    void PickEachCard(int times) {
        for (int i = 0; i < times; ++i) {
            for (Card card : {Card::Yellow, Card::Red, Card::Blue}) {
                SCOPED_TRACE(std::string(practice::CardName(card)) + " pick " + std::to_string(i + 1));
                const auto lock = Pick(card);
                ASSERT_TRUE(lock) << "no lock; the client logged:\n" << log_.Contents();
                EXPECT_EQ(lock->card, card);
                practice::Wait(400);
            }
        }
    }

    // Declared first, so they outlive the processes that use them.
    practice::ToolFolder folder_{""};
    practice::TemporaryFile log_{"qcal"};
    practice::PracticeLogReader reader_{log_.path()};
    std::optional<practice::RunningTool> tool_;
    std::optional<practice::PracticeClient> client_;
    std::optional<practice::CalibrationPlayer> player_;
    HWND calibration_ = nullptr;
};

TEST_F(Calibration, FindsThePointAndTheColoursSavesThemAndUsesThemAtOnce) {
    Start(kYellow);
    Calibrate();
    const std::string texts = Texts();
    ASSERT_TRUE(Says(texts, "Found the three cards")) << texts << "\nthe client logged:\n" << log_.Contents();
    ExpectWithinJitter(ColourAfter(texts, "Yellow"), kYellow, "yellow shown");
    ExpectWithinJitter(ColourAfter(texts, "Red"), kRed, "red shown");
    ExpectWithinJitter(ColourAfter(texts, "Blue"), kBlue, "blue shown");
    EXPECT_EQ(GetFileAttributesA(IniPath().c_str()), INVALID_FILE_ATTRIBUTES) << "written before Save";

    ClickSave();
    ASSERT_TRUE(WaitUntilSays("Saved to Quorvel.ini", 3000)) << Texts();
    const std::vector<std::string> keys = FileKeys(IniPath());
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], "Card/Point=593,653");
    ASSERT_EQ(keys[1].rfind("Card/Yellow=", 0), 0u) << keys[1];
    ExpectWithinJitter(ColourIn(keys[1].substr(12)), kYellow, "yellow saved");
    ASSERT_EQ(keys[2].rfind("Card/Red=", 0), 0u) << keys[2];
    ExpectWithinJitter(ColourIn(keys[2].substr(9)), kRed, "red saved");
    ASSERT_EQ(keys[3].rfind("Card/Tolerance=", 0), 0u) << keys[3];
    // Half what separates the cards, capped: these cards lie far apart.
    EXPECT_EQ(keys[3], "Card/Tolerance=48");

    PickEachCard(1);
}

TEST_F(Calibration, ACycleOfFewerThanThreeCardsSavesNothingAndSaysSo) {
    // The yellow card shows red: two cards come round. The entry is found by a right-click on the
    // panel's caption, as on any window.
    Start(kRed);
    Calibrate(std::nullopt, true);
    const std::string texts = Texts();
    EXPECT_TRUE(Says(texts, "Could not tell three cards apart; not seen: yellow.")) << texts;
    EXPECT_TRUE(Says(texts, "Nothing was saved")) << texts;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(calibration_, kCalibrationSaveButtonId)));
    ClickSave();
    practice::Wait(500);
    EXPECT_EQ(GetFileAttributesA(IniPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Calibration, AFileThatCannotBeWrittenShowsTheValuesToCopyAndTheyAreUsed) {
    // Where Quorvel.ini would go there is a folder: the file cannot be written, whoever runs the tool
    // (Wine lets root write through a read-only folder or file).
    ASSERT_TRUE(CreateDirectoryA(IniPath().c_str(), nullptr));
    struct Removed {
        std::string path;
        ~Removed() { RemoveDirectoryA(path.c_str()); }
    } removed{IniPath()};
    Start(kYellow);
    const std::string startMessage = practice::ReadAndCloseMessageBox(tool_->process.id(), 5000);
    EXPECT_TRUE(Says(startMessage, "Quorvel.ini cannot be read: it is a folder")) << startMessage;
    Calibrate();
    const std::string found = Texts();
    ASSERT_TRUE(Says(found, "Found the three cards")) << found;
    ClickSave();
    ASSERT_TRUE(WaitUntilSays("Could not write", 3000)) << Texts();
    EXPECT_TRUE(Says(Texts(), "it is a folder")) << Texts();
    EXPECT_TRUE(Says(Texts(), "copy these lines into that file by hand")) << Texts();

    HWND copyBox = GetDlgItem(calibration_, kCalibrationCopyBoxId);
    ASSERT_TRUE(IsWindowVisible(copyBox));
    char text[512] = "";
    // Across processes GetWindowText reads captions only.
    SendMessageA(copyBox, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    const auto yellow = ColourAfter(found, "Yellow"), red = ColourAfter(found, "Red");
    ASSERT_TRUE(yellow && red);
    const std::regex lines("; .*Quorvel\\.ini\r\n\\[Card\\]\r\nPoint=593,653\r\nYellow=" + std::to_string(yellow->red) + "," +
                           std::to_string(yellow->green) + "," + std::to_string(yellow->blue) + "\r\nRed=" +
                           std::to_string(red->red) + "," + std::to_string(red->green) + "," +
                           std::to_string(red->blue) + "\r\nTolerance=\\d+");
    EXPECT_TRUE(std::regex_match(text, lines)) << text;

    const auto lock = Pick(Card::Yellow);
    ASSERT_TRUE(lock) << "the values were not used; the client logged:\n" << log_.Contents();
    EXPECT_EQ(lock->card, Card::Yellow);
}

}  // namespace

TEST_F(Calibration, ValuesFromOneRoundLockEveryCardWhateverItsShowingLooksLike) {
    // Each showing of a card varies by up to 8 on every channel, steady while it shows: one round
    // cannot show how far the next showings lie, so its values must leave room for them.
    Start(kYellow, 8);
    Calibrate(1);
    ASSERT_TRUE(Says(Texts(), "Found the three cards")) << Texts();
    ClickSave();
    ASSERT_TRUE(WaitUntilSays("Saved to Quorvel.ini", 3000)) << Texts();
    PickEachCard(4);
}

TEST_F(Calibration, AWatchThatEndsWhileTheCardsCycleAsksForWUntilTheCycleEndsAndThePicksThenLock) {
    constexpr char kAskForW[] = "The cards are still cycling: press W in the game to end the cycle.";
    Start(kYellow);
    ASSERT_TRUE(player_->Open()) << player_->error();
    calibration_ = player_->window();
    // W some time after F8, so that the 5 s watch ends well inside the cycle's 6 s.
    ASSERT_TRUE(player_->TakePoint({593, 653})) << player_->error();
    practice::Wait(2000);
    ASSERT_TRUE(player_->Watch(std::nullopt)) << player_->error();
    ASSERT_TRUE(Says(Texts(), "Found the three cards")) << Texts();
    EXPECT_TRUE(Says(Texts(), kAskForW)) << Texts();
    // As the player is asked: W in the game ends the cycle, and the ask goes with it.
    ASSERT_TRUE(practice::BringToForeground(client_->window));
    practice::PressKey('W');
    EXPECT_TRUE(WaitUntilGone("still cycling", 1500)) << Texts();
    EXPECT_TRUE(Says(Texts(), "Found the three cards")) << Texts();
    ClickSave();
    ASSERT_TRUE(WaitUntilSays("Saved to Quorvel.ini", 3000)) << Texts();
    // The tool saw no card of the watched cycle before the save and took that W for a cast, which it
    // gives up once no card has shown for as long as a cast takes; the pick then locks its own card.
    practice::Wait(game_client::kCastShowsACardMs);
    const auto lock = Pick(Card::Yellow);
    ASSERT_TRUE(lock) << "no lock; the client logged:\n" << log_.Contents();
    EXPECT_EQ(lock->card, Card::Yellow);
    practice::Wait(400);

    // Left alone, the cycle ends 6 s after its W, and the ask goes then: obeyed later, the W would
    // cast. The next pick presses W itself and locks.
    ASSERT_TRUE(practice::BringToForeground(client_->window));
    ASSERT_TRUE(player_->TakePoint({593, 653})) << player_->error();
    practice::Wait(1000);
    reader_.SkipToEnd();
    ASSERT_TRUE(player_->Watch(std::nullopt)) << player_->error();
    EXPECT_TRUE(Says(Texts(), kAskForW)) << Texts();
    EXPECT_TRUE(WaitUntilGone("still cycling", game_client::kCardCycleMs)) << Texts();
    EXPECT_TRUE(Says(Texts(), "Found the three cards")) << Texts();
    for (;;) {
        const auto event = reader_.NextEvent(3000);
        ASSERT_TRUE(event) << "the client's cycle did not end; it logged:\n" << log_.Contents();
        if (event->kind == practice::LogEvent::Kind::End) break;
    }
    const auto afterTheEnd = Pick(Card::Red);
    ASSERT_TRUE(afterTheEnd) << "no lock; the client logged:\n" << log_.Contents();
    EXPECT_EQ(afterTheEnd->card, Card::Red);
    // The lock's W goes up 50 ms after it went down: a W of the player's before that is no press.
    practice::Wait(400);

    // A watch that ends at rest says nothing of W.
    ASSERT_TRUE(practice::BringToForeground(client_->window));
    ASSERT_TRUE(player_->TakePoint({593, 653})) << player_->error();
    ASSERT_TRUE(player_->Watch(1)) << player_->error();
    EXPECT_FALSE(Says(Texts(), "still cycling")) << Texts() << "\nthe client logged:\n" << log_.Contents();
}

TEST_F(Calibration, ThePointOnAWindowOfQuorvelsIsRefusedAndTheWatchShowsThePointLive) {
    Start(kYellow);
    ASSERT_TRUE(player_->Open()) << player_->error();
    calibration_ = player_->window();
    // The panel lies over the game's client area: the pointer there is on Quorvel, not on the card.
    // (Under Wine the panel comes above the game only when raised, as a player's click on it does.)
    SetWindowPos(tool_->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT panel{};
    GetWindowRect(tool_->window, &panel);
    POINT onPanel{(panel.left + panel.right) / 2, (panel.top + panel.bottom) / 2};
    POINT inClient = onPanel;
    ScreenToClient(client_->window, &inClient);
    RECT clientArea{};
    GetClientRect(client_->window, &clientArea);
    ASSERT_TRUE(PtInRect(&clientArea, inClient)) << "the panel is not over the client";
    SetCursorPos(onPanel.x, onPanel.y);
    practice::Wait(200);
    EXPECT_TRUE(practice::HoldKeyUntil(static_cast<BYTE>(kTakePointKey),
                                       [&] { return Says(Texts(), "or on a window of Quorvel's"); }, 2000))
        << Texts();
    EXPECT_FALSE(Says(Texts(), "watching")) << Texts();

    // While it watches, the colour shown is the card the point shows now, not the one before W.
    ASSERT_TRUE(player_->TakePoint({593, 653})) << player_->error();
    practice::PressKey('W');
    for (int look = 0; look < 3; ++look) {
        practice::Wait(700);
        const auto shown = ColourAfter(Texts(), "Colour");
        ASSERT_TRUE(shown) << Texts();
        SCOPED_TRACE(std::to_string(shown->red) + "," + std::to_string(shown->green) + "," + std::to_string(shown->blue));
        auto nearCard = [&](CardColour card) {
            return std::max({std::abs(shown->red - card.red), std::abs(shown->green - card.green),
                             std::abs(shown->blue - card.blue)}) <= kJitter;
        };
        EXPECT_TRUE(nearCard(kBlue) || nearCard(kRed) || nearCard(kYellow)) << "not a card: the icon at rest, before W?";
    }
    practice::PressKey('W');
}

TEST_F(Calibration, APickRightAfterClosingTheWindowLocksAndTheEntryOpensItAfresh) {
    Start(kYellow);
    Calibrate();
    ASSERT_TRUE(Says(Texts(), "Found the three cards")) << Texts();
    ClickSave();
    ASSERT_TRUE(WaitUntilSays("Saved to Quorvel.ini", 3000)) << Texts();
    // The player closes it as any window, and goes straight back to the game to pick.
    ASSERT_TRUE(practice::BringToForeground(calibration_));
    practice::KeyDown(VK_MENU);
    practice::PressKey(VK_F4);
    practice::KeyUp(VK_MENU);
    const auto lock = Pick(Card::Yellow);
    ASSERT_TRUE(lock) << "no lock; the client logged:\n" << log_.Contents();
    EXPECT_EQ(lock->card, Card::Yellow);

    ASSERT_TRUE(player_->Open()) << player_->error();
    EXPECT_TRUE(Says(Texts(), "Waiting for F8")) << Texts();
}
