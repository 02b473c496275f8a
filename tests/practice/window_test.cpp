// The practice window in this process, hidden (it covers no one), driven by key messages and read
// back through WM_PRINTCLIENT: exactly what it paints at the card point.
#include <gtest/gtest.h>

#include <chrono>

#include "tools/practice/practice_driver.h"
#include "tools/practice/practice_window.h"

using practice::Card;
using practice::LogEvent;

namespace {

constexpr LPARAM kFreshW = 0x00110001;
constexpr LPARAM kRepeatedW = 0x40110001;
// The default client's card point and points a few pixels around it.
constexpr int kX = practice::DefaultCardPoint(practice::kDefaultClientWidth, practice::kDefaultClientHeight).x;
constexpr int kY = practice::DefaultCardPoint(practice::kDefaultClientWidth, practice::kDefaultClientHeight).y;
constexpr POINT kSlotPoints[] = {{kX, kY},     {kX - 4, kY},     {kX + 4, kY},    {kX, kY - 4},
                                 {kX, kY + 4}, {kX - 4, kY - 4}, {kX + 4, kY + 4}};

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

class PracticeWindowTest : public testing::Test {
protected:
    void Open(int cycleMs, practice::ServerLink link = {}) {
        practice::PracticeWindowSettings settings;
        settings.cycleMs = cycleMs;
        settings.look.link = link;
        settings.log = practice::OpenLogForAppending(log_.path());
        settings.shown = false;
        settings.quitOnDestroy = false;
        window_ = practice::CreatePracticeWindow(std::move(settings));
        ASSERT_TRUE(window_);
    }
    void TearDown() override {
        if (window_) DestroyWindow(window_);
    }

    void Key(WPARAM key, LPARAM keyData) { SendMessageA(window_, WM_KEYDOWN, key, keyData); }

    // The colours the window paints at kSlotPoints.
    std::vector<COLORREF> SlotColours() {
        framework::WindowDC screen(nullptr);
        framework::MemoryDC dc(screen.get());
        framework::GdiObject<HBITMAP> bitmap(
            CreateCompatibleBitmap(screen.get(), practice::PracticeLook{}.clientWidth, practice::PracticeLook{}.clientHeight));
        framework::SelectedObject selected(dc.get(), bitmap.get());
        SendMessageA(window_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
        std::vector<COLORREF> colours;
        for (POINT point : kSlotPoints) colours.push_back(GetPixel(dc.get(), point.x, point.y));
        return colours;
    }
    // The one colour of the whole slot; fails the test when the points differ.
    COLORREF SlotColour() {
        const auto colours = SlotColours();
        for (COLORREF colour : colours) EXPECT_EQ(colour, colours[0]);
        return colours[0];
    }

    practice::TemporaryFile log_{"qpw"};
    practice::PracticeLogReader reader_{log_.path()};
    HWND window_ = nullptr;
};

TEST_F(PracticeWindowTest, LooksLikeTheGameClientToTheTool) {
    Open(500);
    char className[64] = "", title[64] = "";
    GetClassNameA(window_, className, sizeof className);
    GetWindowTextA(window_, title, sizeof title);
    EXPECT_STREQ(className, "RiotWindowClass");
    EXPECT_STREQ(title, "League of Legends (TM) Client");
    EXPECT_EQ(FindWindowA("RiotWindowClass", "League of Legends (TM) Client"), window_);
    RECT client;
    GetClientRect(window_, &client);
    EXPECT_EQ(client.right, 1000);
    EXPECT_EQ(client.bottom, 860);
    // A fixed size: the card point must stay inside the client area.
    EXPECT_FALSE(GetWindowLongA(window_, GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX));
    EXPECT_EQ(SlotColour(), practice::kRestingSlotColour);
}

TEST_F(PracticeWindowTest, SlotCyclesBlueRedYellowInTheCardColours) {
    Open(100);
    Key('W', kFreshW);
    std::vector<COLORREF> seen{SlotColour()};
    const std::int64_t deadline = NowMs() + 3000;
    while (seen.size() < 5 && NowMs() < deadline) {
        practice::Wait(5);
        const COLORREF colour = SlotColour();
        if (colour != seen.back()) seen.push_back(colour);
    }
    const COLORREF blue = practice::CardColour(Card::Blue), red = RGB(255, 48, 86), yellow = RGB(255, 243, 49);
    EXPECT_EQ(seen, (std::vector<COLORREF>{blue, red, yellow, blue, red}));
}

TEST_F(PracticeWindowTest, FreshWLocksTheCardOnTheScreenAndRepeatsDoNot) {
    Open(100);
    for (int waitMs : {40, 170, 260, 330}) {
        SCOPED_TRACE(waitMs);
        const std::int64_t started = NowMs();
        Key('W', kFreshW);
        const auto start = reader_.NextEvent(2000);
        ASSERT_TRUE(start);
        EXPECT_EQ(start->kind, LogEvent::Kind::Start);
        EXPECT_EQ(start->cycleMs, 100);

        practice::Wait(waitMs);
        // A held key's auto-repeats: no lock, the cycle goes on.
        for (int i = 0; i < 3; ++i) Key('W', kRepeatedW);
        // Nothing runs between the read and the press, so the card read is the card locked.
        const COLORREF onScreen = SlotColour();
        Key('W', kFreshW);
        const std::int64_t elapsed = NowMs() - started;
        const auto lock = reader_.NextEvent(2000);
        ASSERT_TRUE(lock);
        ASSERT_EQ(lock->kind, LogEvent::Kind::Lock);
        EXPECT_EQ(practice::CardColour(lock->card), onScreen);
        EXPECT_EQ(lock->cycleMs, 100);
        EXPECT_LE(lock->shownMs, elapsed);
        EXPECT_EQ(SlotColour(), practice::kRestingSlotColour);
    }
    EXPECT_EQ(reader_.Events().size(), 8u);
}

// A server 700 ms away: the cycle shows 700 ms after its W, and a lock takes the card that shows
// 700 ms after its own W, which the log tells apart from the card on the screen at the key.
TEST_F(PracticeWindowTest, AFarServerShowsAndLocksARoundTripLate) {
    Open(500, {700, 0});
    const std::int64_t pressed = NowMs();
    Key('W', kFreshW);
    EXPECT_EQ(SlotColour(), practice::kRestingSlotColour);
    const auto start = reader_.NextEvent(3000);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->kind, LogEvent::Kind::Start);
    EXPECT_GE(NowMs() - pressed, 700);
    // Red shows 500 to 1000 ms into the cycle; a W at its start is taken 700 ms later, in yellow's turn.
    const COLORREF red = practice::CardColour(Card::Red);
    for (const std::int64_t deadline = NowMs() + 3000; SlotColour() != red && NowMs() < deadline;) practice::Wait(2);
    ASSERT_EQ(SlotColour(), red);
    Key('W', kFreshW);
    EXPECT_EQ(SlotColour(), red) << "the screen goes on until the server takes the W";
    const auto lock = reader_.NextEvent(3000);
    ASSERT_TRUE(lock);
    ASSERT_EQ(lock->kind, LogEvent::Kind::Lock);
    EXPECT_EQ(lock->card, Card::Yellow);
    EXPECT_EQ(lock->onScreenAtPress, Card::Red);
    EXPECT_EQ(lock->keyToLockMs, 700);
    EXPECT_EQ(SlotColour(), practice::kRestingSlotColour);
}

TEST_F(PracticeWindowTest, OtherKeysLeaveItAtRest) {
    Open(100);
    for (WPARAM key : {WPARAM{'1'}, WPARAM{'2'}, WPARAM{'3'}, WPARAM{'Q'}, WPARAM{VK_F8}, WPARAM{VK_SPACE}})
        Key(key, 0x00010001);
    practice::Wait(150);
    EXPECT_TRUE(reader_.Events().empty());
    EXPECT_EQ(SlotColour(), practice::kRestingSlotColour);
}

}  // namespace
