// Pixel reads and the card sampler against windows painted on the test screen.
#include <gtest/gtest.h>

#include "card/card_pick.h"
#include "card/game_client.h"
#include "card/game_client_window.h"
#include "card/settings.h"
#include "support/import_patch.h"
#include "util/pixel.h"

namespace {

using desktop::Fill;
using desktop::GameClient;
using desktop::kCardYellow;
using desktop::kClientLeft;
using desktop::kClientTop;
using desktop::ShowCard;
using desktop::PaintedWindow;
using desktop::ScreenShows;

constexpr COLORREF kPureRed = RGB(255, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// Three 100-pixel stripes away from where the game client stands.
constexpr RECT kStripesPlace{1000, 100, 1300, 200};

// Built on the first call and kept for the rest of the process, because the window holds a pointer
// to this object for its painting. Client x 0 to 99 is the red background, 100 to 199 grey and 200
// to 299 yellow; adding 1000 to x and 100 to y gives the screen point.
PaintedWindow& Stripes() {
    static auto* window = [] {
        auto* w = new PaintedWindow("QuorvelTestStripes", "stripes", kStripesPlace);
        w->Paint(kPureRed, {Fill{{100, 0, 200, 100}, kGrey}, Fill{{200, 0, 300, 100}, kCardYellow}});
        return w;
    }();
    return *window;
}

TEST(ReadPixelColor, ClientRelativeAndScreenReadsOfPaintedStripes) {
    HWND window = Stripes().hwnd();
    // Painting reaches the screen with a delay, so the reads wait until the last stripe to be
    // filled is visible; screen 1250, 150 is client 250, 50.
    ASSERT_TRUE(ScreenShows(1250, 150, kCardYellow));

    struct Case {
        HWND window;
        bool clientRelative;
        std::int32_t x, y;
        COLORREF colour;
    };
    // Client and screen rows meet on the same stripes, so a wrong or missing offset reads another
    // colour or misses the window. The last row passes a handle meant to name no window and
    // expects the point to be taken as a screen point.
    const Case cases[] = {
        {window, true, 50, 50, kPureRed},
        {window, true, 150, 99, kGrey},
        {window, true, 299, 0, kCardYellow},
        {nullptr, false, 1050, 150, kPureRed},
        {window, false, 1150, 150, kGrey},  // a screen point: the window plays no part
        {nullptr, true, 1250, 150, kCardYellow},  // no window: the point is a screen point
        {reinterpret_cast<HWND>(0x7FFF0), true, 1050, 150, kPureRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.clientRelative ? " client" : " screen"));
        EXPECT_EQ(ReadPixelColor(c.window, c.clientRelative, c.x, c.y), static_cast<std::int32_t>(c.colour));
        // This compares the read with PixelResult for the same colour, so it shows that the mode
        // is passed on; the literal numbers after the loop pin down actual results.
        for (std::int32_t mode : {1, 2, 3, 6, 4, 5, 7, -1})
            EXPECT_EQ(ReadPixelColor(c.window, c.clientRelative, c.x, c.y, mode), PixelResult(c.colour, mode)) << mode;
    }
    // A COLORREF holds red in the lowest byte, then green, then blue: 255 + 243 * 256 + 49 * 65536
    // = 3273727.
    EXPECT_EQ(ReadPixelColor(window, true, 250, 50, 0), 3273727);
    EXPECT_EQ(ReadPixelColor(window, true, 50, 50, 6), 255);
    EXPECT_EQ(ReadPixelColor(window, true, 150, 50, 6), 0);
}

// GetPixel answers CLR_INVALID, 0xFFFFFFFF, for a point outside the screen. As a signed 32-bit
// value that is -1, and each of its bytes is 255.
TEST(ReadPixelColor, APointOffEveryScreenReadsTheInvalidColour) {
    for (POINT p : {POINT{-1, -1}, POINT{5000, 100}, POINT{100, 5000}}) {
        EXPECT_EQ(ReadPixelColor(nullptr, false, p.x, p.y, 0), -1);
        EXPECT_EQ(ReadPixelColor(nullptr, false, p.x, p.y, 1), 255);
        EXPECT_EQ(ReadPixelColor(nullptr, false, p.x, p.y, 2), 255);
        EXPECT_EQ(ReadPixelColor(nullptr, false, p.x, p.y, 3), 255);
        EXPECT_EQ(ReadPixelColor(nullptr, false, p.x, p.y, 6), 0);
        EXPECT_EQ(ReadPixelColor(nullptr, false, p.x, p.y, 4), -1);
    }
    // Sums past the 32-bit range wrap instead of overflowing.
    EXPECT_EQ(ReadPixelColor(Stripes().hwnd(), true, INT32_MAX, INT32_MAX, 0), -1);
}

// The sampler with a reader: it reads the screen at every tick.
class SamplerTest : public testing::Test {
protected:
    void SetUp() override {
        ReleaseSamplerTexts();
        UseSampleReaders([] { return true; });
    }
    void TearDown() override {
        UseSampleReaders(nullptr);
        ReleaseSamplerTexts();
    }
};

// One tick of the sampler, and its sample once the UI thread has taken it.
void Sample() {
    // Emptied first so that the loop below waits for this tick's result; an older signature would
    // end it at once.
    currentSignature.reset();
    SampleCardColor();
    // The sample arrives through this thread's messages, so they have to be handled while waiting.
    // 200 rounds of 10 ms give it about two seconds.
    for (int i = 0; i < 200 && !currentSignature; ++i) desktop::HandleMessagesFor(10);
    ASSERT_TRUE(currentSignature) << "no sample came back";
}

// A text that was never set adds nothing to the signature. With green unset, "255" and "49" join
// to "25549", with no gap or zero in its place.
TEST_F(SamplerTest, UnsetTextsJoinToTheEmptySignature) {
    EXPECT_FALSE(currentSignature.has_value());
    BuildCardSignature();
    EXPECT_EQ(currentSignature, "");
    redText = "255";
    blueText = "49";
    BuildCardSignature();
    EXPECT_EQ(currentSignature, "25549");
}

TEST_F(SamplerTest, SignatureOfTheGameClientsCardPoint) {
    ASSERT_EQ(FindGameClient(), GameClient().hwnd());
    struct Case {
        COLORREF colour;
        const char* signature;
    };
    const Case cases[] = {
        {kCardYellow, "25524349"}, {RGB(255, 48, 86), "2554886"},   {RGB(0, 0, 0), "000"},
        {RGB(255, 255, 255), "255255255"}, {RGB(1, 11, 1), "1111"}, {RGB(11, 1, 1), "1111"},
    };
    for (const Case& c : cases) {
        ShowCard(c.colour);
        Sample();
        EXPECT_EQ(currentSignature, c.signature);
    }
    ShowCard(kCardYellow);
    Sample();
    EXPECT_EQ(redText, "255");
    EXPECT_EQ(greenText, "243");
    EXPECT_EQ(blueText, "49");
    EXPECT_EQ(*currentSignature, YellowSignature);
    // With no settings' point the client's size gives it, and the answer says which it was.
    const SampleAnswer& answer = LastSampleAnswer();
    EXPECT_EQ(answer.window, GameClient().hwnd());
    EXPECT_EQ(answer.client.cx, desktop::kClientWidth);
    EXPECT_EQ(answer.client.cy, desktop::kClientHeight);
    EXPECT_EQ(answer.point, desktop::kCardPoint);
    EXPECT_FALSE(answer.pointFromSettings);
    EXPECT_FALSE(answer.readFailed);
}

TEST_F(SamplerTest, WithoutTheClientTheScreenPixelAtTheCardPointIsRead) {
    constexpr COLORREF kBackdrop = RGB(12, 34, 56);
    static auto* backdrop = new PaintedWindow("QuorvelTestBackdrop", "backdrop", {720, 800, 770, 840});
    backdrop->Paint(kBackdrop);
    PaintedWindow& client = GameClient();
    client.SetTitle("not the game");
    client.MoveTo(-3000, kClientTop);
    ASSERT_EQ(FindGameClient(), nullptr);
    ASSERT_TRUE(ScreenShows(742, 817, kBackdrop));

    Sample();
    EXPECT_EQ(currentSignature, "123456");
    EXPECT_EQ(LastSampleAnswer().window, nullptr);
    EXPECT_EQ(LastSampleAnswer().point, (game_client::ClientPoint{742, 817}));
    backdrop->MoveTo(-3000, 0);
}

TEST_F(SamplerTest, TheSettingsPointIsTheOneReadAndItsChannelsAreKept) {
    constexpr COLORREF kOtherYellow = RGB(240, 200, 20);
    GameClient().Paint(desktop::kAroundTheCard, {Fill{{593, 653, 594, 654}, kOtherYellow}});
    ASSERT_TRUE(ScreenShows(kClientLeft + 593, kClientTop + 653, kOtherYellow));
    CardSettings settings;
    settings.point = game_client::ClientPoint{593, 653};
    UseSettings(settings);
    Sample();
    UseSettings(CardSettings{});
    EXPECT_EQ(currentSignature, "24020020");
    EXPECT_EQ(currentSample, (CardColour{240, 200, 20}));
    EXPECT_EQ(LastSampleAnswer().point, settings.point);
    EXPECT_TRUE(LastSampleAnswer().pointFromSettings);

    Sample();  // the default point again
    EXPECT_EQ(currentSignature, "2090160");
    EXPECT_EQ(currentSample, (CardColour{20, 90, 160}));
}

// A screen whose card changes between any two reads, yellow and red in turn, and the lookups of the
// game client counted: a sample made of several reads mixes the two cards.
class ChangingCard {
public:
    ChangingCard()
        : getPixel_("gdi32.dll", "GetPixel", &AlternatingPixel), findWindow_("user32.dll", "FindWindowExA", &CountedFind) {
        // The counters are static because the replacement functions are plain callbacks with no
        // object, so each new instance has to reset them.
        reads = 0;
        lookups = 0;
    }
    bool installed() const { return getPixel_.installed() && findWindow_.installed(); }
    static inline int reads = 0, lookups = 0;

private:
    static COLORREF WINAPI AlternatingPixel(HDC, int, int) {
        // Even reads give yellow and odd ones red. Three separate channel reads would take 255, 48
        // and 49 and join to "2554849", which is neither card.
        return reads++ % 2 ? RGB(255, 48, 86) : desktop::kCardYellow;
    }
    static HWND WINAPI CountedFind(HWND parent, HWND after, LPCSTR className, LPCSTR title) {
        ++lookups;
        return realFind(parent, after, className, title);
    }
    using FindCall = HWND(WINAPI*)(HWND, HWND, LPCSTR, LPCSTR);
    // Looked up in user32 by name, so CountedFind can forward the call without going through the
    // import that is being replaced.
    static inline const FindCall realFind = reinterpret_cast<FindCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "FindWindowExA")));
    ImportPatch getPixel_, findWindow_;
};

TEST_F(SamplerTest, ASampleIsOneReadOfOneMomentNeverAMixOfTwoCards) {
    // Done before the replacements go in, so this lookup is not counted.
    ASSERT_EQ(FindGameClient(), GameClient().hwnd());
    ChangingCard card;
    ASSERT_TRUE(card.installed());
    for (int sample = 1; sample <= 4; ++sample) {
        Sample();
        const bool whole = currentSignature == "25524349" || currentSignature == "2554886";
        EXPECT_TRUE(whole) << "sample " << sample << ": " << std::string_view(currentSignature.value_or(""));
        // The counters run on across the loop, so equality with the sample number means exactly
        // one read and one lookup per sample.
        EXPECT_EQ(ChangingCard::reads, sample);
        EXPECT_EQ(ChangingCard::lookups, sample);
    }
}

// Whether the test's reader reads now.
bool testReaderReads = false;

// Ticks of the sampler with and without a reader: the game client is looked up at every tick (its
// checks rely on it), the screen read only while the samples have a reader; when reads stop the last
// sample goes, and a reader that comes while none is held gets one at once.
TEST_F(SamplerTest, TheScreenIsReadOnlyWhileTheSamplesHaveAReader) {
    ShowCard(kCardYellow);
    ChangingCard card;
    ASSERT_TRUE(card.installed());
    UseSampleReaders([] { return testReaderReads; });
    const auto tick = [] {
        SampleCardColor();
        desktop::HandleMessagesFor(30);
    };
    testReaderReads = false;
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(ChangingCard::reads, 0);
    EXPECT_EQ(ChangingCard::lookups, 3);
    EXPECT_FALSE(currentSignature);

    testReaderReads = true;
    SampleForNewReader();
    desktop::HandleMessagesFor(30);
    EXPECT_EQ(ChangingCard::reads, 1) << "a new reader gets a sample at once";
    EXPECT_TRUE(currentSignature);
    SampleForNewReader();  // one is held: the ticks go on as they were
    desktop::HandleMessagesFor(30);
    EXPECT_EQ(ChangingCard::reads, 1);
    tick();
    EXPECT_EQ(ChangingCard::reads, 2);

    testReaderReads = false;
    tick();
    EXPECT_EQ(ChangingCard::reads, 2);
    EXPECT_FALSE(currentSignature) << "no stale colour for a later reader";
    EXPECT_FALSE(currentSample);
    EXPECT_EQ(ChangingCard::lookups, 6);

    // A read asked just before the reader went is not published after it.
    testReaderReads = true;
    SampleCardColor();
    testReaderReads = false;
    currentSignature = "25524349";
    SampleCardColor();
    desktop::HandleMessagesFor(50);
    EXPECT_FALSE(currentSignature);
}

// The signature stays white, as it always was for a pixel that cannot be read; the answer says the
// read failed, which a white card point cannot tell.
TEST_F(SamplerTest, ACardPointOffTheScreenGivesWhiteAndSaysTheReadFailed) {
    ShowCard(kCardYellow);
    PaintedWindow& client = GameClient();
    client.MoveTo(1300, kClientTop);  // the card point lands at x 1647, past the screen's 1600
    desktop::HandleMessagesFor(50);
    Sample();
    EXPECT_EQ(currentSignature, "255255255");
    EXPECT_TRUE(LastSampleAnswer().readFailed);
    client.MoveTo(kClientLeft, kClientTop);
    desktop::HandleMessagesFor(50);
    Sample();
    EXPECT_FALSE(LastSampleAnswer().readFailed);
}

}  // namespace
