#include <gtest/gtest.h>

#include <string>

#include "effects/effects.h"
#include "effects/typing.h"
#include "framework/window.h"
#include "support/import_patch.h"
#include "support/recording_window.h"
#include "support/started_thread.h"

namespace {

using namespace std::chrono_literals;
using framework::Text;

// A hidden form with one multi-line edit box, the kind of box the typewriter writes into.
class EditBoxForm {
public:
    EditBoxForm() {
        framework::WindowForm form;
        form.width = 300;
        form.height = 200;
        form.visible = false;
        framework::ControlForm edit;
        edit.name = "edit";
        edit.kind = framework::ControlKind::EditBox;
        edit.width = 280;
        edit.height = 160;
        edit.multiLine = true;
        form.controls.push_back(edit);
        window_ = framework::CreateFromForm(form);
    }
    ~EditBoxForm() { DestroyWindow(window_.window); }
    EditBoxForm(const EditBoxForm&) = delete;
    EditBoxForm& operator=(const EditBoxForm&) = delete;

    framework::Component editBox() const { return framework::ControlOf(window_, 1); }
    Text text() const { return framework::GetControlText(editBox()); }

private:
    framework::Component window_;
};

// A typewriter that stopped appending: what the box holds by now stays what it holds.
void ExpectNoMorePieces(const EditBoxForm& form) {
    PumpFor(150ms);
    const Text settled = form.text();
    PumpFor(300ms);
    EXPECT_EQ(form.text(), settled);
}

class TypewriterTest : public testing::Test {
protected:
    // Starts a typewriter and waits for its first piece, so that what follows acts on a running one.
    void StartAndSeeTheFirstPiece(const EditBoxForm& form, const Text& text, std::int32_t interval) {
        effects.StartTypewriter(form.editBox(), text, interval);
        ASSERT_TRUE(PumpUntil([&] { return !form.text().empty(); }, 3s));
    }

    void SetUp() override { effects.ControlTypewriter(kTypewriterRunning, 0); }
    void TearDown() override {
        // Let no worker of this test go on into the next one.
        effects.ControlTypewriter(kTypewriterStopped);
        PumpFor(50ms);
        effects.ControlTypewriter(kTypewriterRunning);
    }
    特效类 effects;
};

TEST_F(TypewriterTest, AppendsHalfOrFullWidthPieces) {
    struct Case {
        const char* name;
        Text text;
        std::optional<std::int32_t> keepFullWidth;
        Text expected;
    };
    const Case cases[] = {
        {"own characters", "ab 1~\xC4\xE3", std::nullopt, "ab 1~\xC4\xE3"},
        {"full width", "ab 1~\xC4\xE3", 1, "\xA3\xE1\xA3\xE2\xA1\xA1\xA3\xB1\xA1\xAB\xC4\xE3"},
        {"line break stays one piece", "a\r\nb", 0, "a\r\nb"},
        // After a lone line feed each piece holds the end of one character and the start of the
        // next: no piece is a whole full-width form, so those characters stay in full width.
        {"lone line feed shifts the cut", "a\nbc", 0, "a\n\xA3\xE2\xA3\xE3"},
        {"empty", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditBoxForm form;
        effects.StartTypewriter(form.editBox(), c.text, std::nullopt, c.keepFullWidth);

        PumpUntil([&] { return form.text() == c.expected; }, 3s);
        ExpectNoMorePieces(form);
        EXPECT_EQ(form.text(), c.expected);
        EXPECT_EQ(Typewriter.typewriterInterval, 50);  // omitted: set by the worker at its start
    }
}

TEST_F(TypewriterTest, PausesRunsAndStops) {
    const Text text(30, 'x');
    EditBoxForm form;
    ASSERT_NO_FATAL_FAILURE(StartAndSeeTheFirstPiece(form, text, 30));

    effects.ControlTypewriter(kTypewriterPaused);
    ExpectNoMorePieces(form);
    effects.ControlTypewriter(kTypewriterRunning, 30);
    ASSERT_TRUE(PumpUntil([&] { return form.text().size() >= 10; }, 3s));

    effects.ControlTypewriter(kTypewriterStopped);
    ExpectNoMorePieces(form);
    EXPECT_LT(form.text().size(), text.size());

    // A stop lasts: a new typewriter appends nothing until the state is set to run again.
    EditBoxForm second;
    effects.StartTypewriter(second.editBox(), "new", 1);
    PumpFor(300ms);
    EXPECT_EQ(second.text(), "");
    effects.ControlTypewriter(kTypewriterRunning);
    PumpFor(100ms);
    EXPECT_EQ(second.text(), "");  // that worker has ended
    effects.StartTypewriter(second.editBox(), "new", 1);
    EXPECT_TRUE(PumpUntil([&] { return second.text() == "new"; }, 3s));
}

TEST_F(TypewriterTest, WithoutAnIntervalTheRestFollowsAtOnce) {
    const Text text(20, 'y');
    EditBoxForm form;
    ASSERT_NO_FATAL_FAILURE(StartAndSeeTheFirstPiece(form, text, 300));

    effects.ControlTypewriter(kTypewriterRunning);
    EXPECT_EQ(Typewriter.typewriterInterval, 0);
    // At 300 ms a piece the other 19 would take almost 6 s.
    EXPECT_TRUE(PumpUntil([&] { return form.text() == text; }, 1500ms));
}

// The worker sleeps until its next piece is due: the pieces come on time, its loop turns a few times
// a piece, it uses next to no processor time, and a change of interval reaches it in a long wait.
TEST_F(TypewriterTest, TheWorkerSleepsUntilItsNextPieceAndSeesAChangeAtOnce) {
    constexpr int kPieces = 10;
    constexpr int kIntervalMs = 100;
    EditBoxForm form;
    const TickReadCounter clockReads(TickReadCounter::Threads::Others);
    ASSERT_TRUE(clockReads.installed());
    const auto start = std::chrono::steady_clock::now();
    const StartedThread worker([&] { effects.StartTypewriter(form.editBox(), Text(kPieces, 'x'), kIntervalMs); });
    ASSERT_TRUE(worker.found());
    // The worker's appends are made by this thread, so it pumps while it waits for the end.
    ASSERT_TRUE(PumpUntil([&] { return worker.EndsWithin(0); }, 5s));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(form.text(), Text(kPieces, 'x'));
    // Due once more than ten intervals have passed; the tick count may step 16 ms at a time.
    EXPECT_GE(took, std::chrono::milliseconds(kPieces * kIntervalMs - 16));
    EXPECT_LT(took, std::chrono::milliseconds(kPieces * kIntervalMs + 500));
    EXPECT_LE(clockReads.reads(), 4 * kPieces + 8);
    EXPECT_LT(worker.CpuMs(), 15.0);

    EditBoxForm second;
    effects.StartTypewriter(second.editBox(), "abc", 600000);
    PumpFor(100ms);
    effects.ControlTypewriter(kTypewriterRunning, 1);
    EXPECT_TRUE(PumpUntil([&] { return second.text() == "abc"; }, 1s));
}

TEST_F(TypewriterTest, ALaterCallLeavesARunningTypewriterItsOwnText) {
    EditBoxForm first, second;
    effects.StartTypewriter(first.editBox(), "abcdef", 20);
    effects.StartTypewriter(second.editBox(), "UVWXYZ", 20);
    EXPECT_TRUE(PumpUntil([&] { return first.text() == "abcdef" && second.text() == "UVWXYZ"; }, 3s));
}

TEST_F(TypewriterTest, AnEditBoxThatIsGoneIsIgnored) {
    framework::Component gone;
    {
        EditBoxForm form;
        gone = form.editBox();
    }
    effects.StartTypewriter(gone, "abc", 1);
    effects.StartTypewriter({}, "abc", 1);
    PumpFor(100ms);
    EXPECT_EQ(framework::GetControlText(gone), "");
}

}  // namespace
