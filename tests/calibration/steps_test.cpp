// The calibration's steps as the window forwards them: the key's ticks, the reads' answers, Save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calibration/calibration_steps.h"
#include "tests/calibration/steps_driver.h"

namespace {

// Stands for the W icon when no card shows: red, green and blue are equal, so the finder sees no
// card hue in it.
constexpr CardColour kResting{64, 64, 64};
constexpr PointerPlace kOnTheIcon{593, 653, PointerPlace::Where::InClient};
constexpr PointerPlace kBesideTheClient{-40, 10, PointerPlace::Where::OutsideClient};

bool Says(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The cards cycling at the point: rest, two rounds of blue, red and yellow, rest.
std::vector<CardColour> CycleSamples() {
    // The answers come to 30 + 2 × 75 + 30 = 210. Calibrate feeds one every 20 ms, so they take
    // 4200 ms and fit in the 5 s watch. The closing 30 at rest are what make the cycle count as
    // over.
    std::vector<CardColour> samples(30, kResting);
    for (int round = 0; round < 2; ++round) {
        for (CardColour card : {game_client::kBlueCard, game_client::kRedCard, game_client::kYellowCard})
            samples.insert(samples.end(), 25, card);
    }
    samples.insert(samples.end(), 30, kResting);
    return samples;
}

// One object takes every refused press in turn, which works only because a refusal leaves the
// phase at Pointing. The accepted press that follows therefore also shows that refusals leave
// nothing behind.
TEST(CalibrationSteps, TheKeyGoingDownTakesThePointInTheClientOnly) {
    CalibrationSteps steps;
    EXPECT_TRUE(Says(steps.View().status, "Waiting for F8"));
    const struct {
        PointerPlace place;
        const char* saying;
    } refusals[] = {
        {{400, 300, PointerPlace::Where::Screen}, "The game is not running"},
        {kBesideTheClient, "outside the game client"},
        {{593, 653, PointerPlace::Where::InClient, true}, "on a window of Quorvel's"},
    };
    for (const auto& refusal : refusals) {
        steps.TakePointKeyDown(refusal.place, 0);
        EXPECT_EQ(steps.phase(), CalibrationSteps::Phase::Pointing);
        EXPECT_TRUE(Says(steps.View().status, refusal.saying)) << steps.View().status;
    }

    // Tick returns true only when a sample of the screen is wanted, so with no point taken it must
    // stay false, even after the refused presses.
    EXPECT_FALSE(steps.Tick(60)) << "no watch, no read";
    steps.TakePointKeyDown(kOnTheIcon, 60);
    ASSERT_EQ(steps.phase(), CalibrationSteps::Phase::Watching);
    EXPECT_TRUE(steps.Tick(80)) << "the watch reads";
    EXPECT_EQ(steps.pointX(), 593);
    EXPECT_EQ(steps.pointY(), 653);
    EXPECT_EQ(steps.View().rows[CalibrationView::kPoint], "位置 / Point: 593, 653");
    EXPECT_FALSE(steps.View().saveEnabled);
    EXPECT_TRUE(Says(steps.View().status, "watching for 5 s"));

    // Another place in the client, pressed 40 ms into the watch. Had it been taken, the watch
    // number would be 2 and the point 600, 660. The number still being 1 also shows that the
    // refused presses were not counted as watches.
    steps.TakePointKeyDown({600, 660, PointerPlace::Where::InClient}, 100);
    EXPECT_EQ(steps.watch(), 1) << "the key again during the watch does nothing";
    EXPECT_EQ(steps.pointX(), 593);
}

TEST(CalibrationSteps, AWatchOfTheCycleFindsTheCardsAndSaveHandsThemOn) {
    CalibrationSteps steps;
    Calibrate(steps, kOnTheIcon, CycleSamples());
    // An ASSERT that fails inside Calibrate returns only from that helper, so the phase is
    // asserted again here before the results are read.
    ASSERT_EQ(steps.phase(), CalibrationSteps::Phase::Found) << steps.View().status;
    const CalibrationView& found = steps.View();
    // The samples carry no jitter, so the colours found equal the client's card colours exactly,
    // with no allowance for spread.
    EXPECT_EQ(found.rows[CalibrationView::kYellow], "黄牌 / Yellow: 255, 243, 49");
    EXPECT_EQ(found.rows[CalibrationView::kRed], "红牌 / Red: 255, 48, 86");
    EXPECT_EQ(found.rows[CalibrationView::kBlue], "蓝牌 / Blue: 52, 120, 255");
    // Only the label is checked here. The number follows the finder's rule: the closest pair,
    // yellow and red, lie 195 apart in green, and (195 - 1) / 2 = 97 is capped at 48.
    EXPECT_TRUE(Says(found.rows[CalibrationView::kTolerance], "Tolerance: "));
    EXPECT_TRUE(found.saveEnabled);
    EXPECT_TRUE(Says(found.status, "Found the three cards"));

    // Confirm hands the calibration over once and disables Save. Saved then reports how the
    // writing went, so it is called after Confirm.
    const std::optional<CardCalibration> used = steps.Confirm();
    ASSERT_TRUE(used);
    EXPECT_EQ(used->pointX, 593);
    EXPECT_EQ(used->pointY, 653);
    EXPECT_EQ(used->cards.yellow, game_client::kYellowCard);
    EXPECT_FALSE(steps.View().saveEnabled);
    EXPECT_FALSE(steps.Confirm()) << "saved once";

    // Copied after Confirm and before Saved, so that the same confirmed calibration can be given a
    // different answer in each copy: written, refused with a reason, and refused for a long path.
    CalibrationSteps refused = steps;
    // No refusal means the file was written. The status then names the file without its folder,
    // and there is nothing to copy by hand.
    steps.Saved(std::nullopt, "C:\\Quorvel\\Quorvel.ini");
    EXPECT_TRUE(Says(steps.View().status, "Saved to Quorvel.ini"));
    EXPECT_TRUE(steps.View().copyText.empty());
    CalibrationSteps refusedLong = refused;
    refused.Saved(SettingRefusal{"它是只读的", "it is read-only"}, "C:\\游戏\\Quorvel.ini");
    // The path stands on a line starting with a semicolon, a comment in an INI file, so the whole
    // text can be pasted into the settings as it is.
    EXPECT_EQ(refused.View().copyText, "; C:\\游戏\\Quorvel.ini\r\n" + CalibratedCardText(*used));
    EXPECT_TRUE(Says(refused.View().status, "Could not write C:\\游戏\\Quorvel.ini: it is read-only.")) << refused.View().status;
    // A path past 260 characters (here 300, Chinese ones among them) is shortened in its middle in
    // the status; the copy box names it whole.
    std::string deep = "C:\\";
    for (int i = 0; i < 60; ++i) deep += "游戏文件夹";
    deep += "\\Quorvel.ini";
    refusedLong.Saved(SettingRefusal{}, deep);
    EXPECT_EQ(refusedLong.View().copyText, "; " + deep + "\r\n" + CalibratedCardText(*used));
    // The expected text is 129 characters, the ellipsis and 130 more, 260 in all. These are
    // characters and not bytes: each Chinese one takes three bytes in UTF-8, and a cut inside one
    // would garble the text. Both cuts fall within a repeat of the folder name, so a shift by a
    // single character fails the test.
    const std::string shortened = "C:\\" + [] {
        std::string head;
        for (int i = 0; i < 25; ++i) head += "游戏文件夹";
        return head + "游";  // 129 characters in all
    }() + "…" + [] {
        std::string tail = "文件夹";  // and 130 at the end
        for (int i = 0; i < 23; ++i) tail += "游戏文件夹";
        return tail + "\\Quorvel.ini";
    }();
    // This refusal carries no reason, so the full stop comes straight after the path, without a
    // colon.
    EXPECT_TRUE(Says(refusedLong.View().status, "Could not write " + shortened + ".")) << refusedLong.View().status;

    // The key starts again from any outcome.
    steps.TakePointKeyDown(kOnTheIcon, 10000);
    EXPECT_EQ(steps.phase(), CalibrationSteps::Phase::Watching);
    // A new watch drops the earlier result at once, so old colours can't be shown or saved while
    // it runs.
    EXPECT_FALSE(steps.found());
    EXPECT_TRUE(steps.View().rows[CalibrationView::kYellow].empty());
}

TEST(CalibrationSteps, WithoutTheCardsItSaysWhatWasMissingAndSavesNothing) {
    const std::vector<CardColour> cycle = CycleSamples();
    const struct {
        const char* name;
        std::vector<CardColour> samples;
        int watchOffset;
        const char* saying;
    } cases[] = {
        {"the icon at rest", std::vector<CardColour>(200, kResting), 0, "not seen: yellow, red, blue"},
        {"answers of an earlier watch", cycle, -1, "not seen: yellow, red, blue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CalibrationSteps steps;
        // With an offset of -1 the answers carry watch number 0 while watch 1 is running. They
        // hold all three cards, yet must be dropped, so the outcome is the same as for an icon at
        // rest.
        Calibrate(steps, kOnTheIcon, c.samples, c.watchOffset);
        EXPECT_TRUE(Says(steps.View().status, c.saying)) << steps.View().status;
        EXPECT_EQ(steps.View().saveEnabled, steps.phase() == CalibrationSteps::Phase::Found);
    }
    CalibrationSteps steps;
    Calibrate(steps, kOnTheIcon, std::vector<CardColour>(200, kResting));
    EXPECT_EQ(steps.phase(), CalibrationSteps::Phase::Pointing);
    EXPECT_FALSE(steps.Confirm());
}

TEST(CalibrationSteps, AWatchEndingWhileTheCardsCycleAsksForWOnlyWhileTheFollowedCycleRuns) {
    const std::vector<CardColour> cycle = CycleSamples();
    // Dropping 40 removes the 30 at rest and the last 10 of yellow, so the watch ends 15 samples
    // into a card.
    const std::vector<CardColour> stillCycling(cycle.begin(), cycle.end() - 40);
    // 30 at rest, 25 blue and 25 red make exactly 80, so yellow never shows.
    const std::vector<CardColour> fewCards(cycle.begin(), cycle.begin() + 80);  // blue and red only
    constexpr std::uint16_t kFollowed = 7;
    const struct {
        const char* name;
        std::vector<CardColour> samples;
        // The number only tells one cycle from another; empty means that no cycle is followed.
        std::optional<std::uint16_t> during, after;  // the followed cycle during the watch and then
        bool asksAtTheEnd, asksAfter;
    } cases[] = {
        {"the cycle runs on", stillCycling, kFollowed, kFollowed, true, true},
        {"its time is over, or a W ended it", stillCycling, kFollowed, std::nullopt, true, false},
        {"a W ended it and began the next", stillCycling, kFollowed, kFollowed + 1, true, false},
        {"cards not found, the cycle over", fewCards, kFollowed, std::nullopt, true, false},
        {"a cycle the tool does not follow", stillCycling, std::nullopt, std::nullopt, false, false},
        {"the cards at rest at the end", cycle, kFollowed, kFollowed, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CalibrationSteps steps;
        Calibrate(steps, kOnTheIcon, c.samples, 0, c.during);
        const std::string outcome = steps.phase() == CalibrationSteps::Phase::Found ? "Found the three cards"
                                                                                     : "Could not tell three cards apart";
        EXPECT_TRUE(Says(steps.View().status, outcome)) << steps.View().status;
        // Asking for W takes both a card still in turn at the end of the samples and a followed
        // cycle. The last two cases each lack one of these.
        EXPECT_EQ(Says(steps.View().status, "The cards are still cycling: press W in the game"), c.asksAtTheEnd)
            << steps.View().status;
        steps.FollowCycle(c.after);
        // The watch is over by now, but the ticks go on, and the request must go once the followed
        // cycle is no longer the one seen during the watch.
        steps.Tick(CalibrationSteps::kWatchMs + 20);
        EXPECT_EQ(Says(steps.View().status, "still cycling"), c.asksAfter) << steps.View().status;
        // The status holds both languages, so the request has to leave the Chinese half together
        // with the English one.
        EXPECT_EQ(Says(steps.View().status, "牌还在切换"), c.asksAfter) << steps.View().status;
        EXPECT_TRUE(Says(steps.View().status, outcome)) << "the watch's outcome stays: " << steps.View().status;
        // The cycle coming back, or a new one, is not the one the player was asked to end.
        steps.FollowCycle(c.during);
        EXPECT_EQ(Says(steps.View().status, "still cycling"), c.asksAfter) << steps.View().status;
    }
}

}  // namespace
