/*
 * Pins the text form of the practice log from both sides: the exact bytes written for starts and
 * locks, and which lines ParseLogLine accepts. Locks and ends also go through formatter and parser
 * in turn, so a change to a field must be made in both. A line that is incomplete or holds an
 * unknown word must give no event at all.
 */
#include <gtest/gtest.h>

#include "tools/practice/practice_log.h"

using practice::Card;
using practice::LogEvent;

TEST(PracticeLog, LinesAsWrittenAndRead) {
    EXPECT_EQ(practice::FormatStartLine(300), "start cycle_ms=300\r\n");
    // The initializer is positional: 87 becomes shown_ms, 500 cycle_ms and 412 key_ms.
    EXPECT_EQ(practice::FormatLockLine({Card::Yellow, 87, 500, Card::Red, 412}),
              "lock card=yellow shown_ms=87 cycle_ms=500 at_press=red key_ms=412\r\n");
    // An empty onScreenAtPress is written as the word none, so the field is still present.
    EXPECT_EQ(practice::FormatLockLine({Card::Blue, 3, 500, std::nullopt, 700}),
              "lock card=blue shown_ms=3 cycle_ms=500 at_press=none key_ms=700\r\n");

    // Includes the edges that must survive the round trip: zero times, no card at the press and a
    // six-digit shown_ms.
    for (const practice::Lock lock :
         {practice::Lock{Card::Yellow, 87, 500, Card::Yellow, 0}, practice::Lock{Card::Red, 0, 200, std::nullopt, 1000},
          practice::Lock{Card::Blue, 123456, 5000, Card::Red, 433}}) {
        const auto event = practice::ParseLogLine(practice::FormatLockLine(lock));
        ASSERT_TRUE(event);
        EXPECT_EQ(event->kind, LogEvent::Kind::Lock);
        EXPECT_EQ(event->card, lock.card);
        EXPECT_EQ(event->shownMs, lock.shownMs);
        EXPECT_EQ(event->cycleMs, lock.cycleMs);
        EXPECT_EQ(event->onScreenAtPress, lock.onScreenAtPress);
        EXPECT_EQ(event->keyToLockMs, lock.keyToLockMs);
    }
    // No line ending here, unlike the formatter's output: the parser must take both.
    const auto start = practice::ParseLogLine("start cycle_ms=300");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->kind, LogEvent::Kind::Start);
    EXPECT_EQ(start->cycleMs, 300);
    const auto end = practice::ParseLogLine(practice::FormatEndLine(400));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, LogEvent::Kind::End);
    EXPECT_EQ(end->cycleMs, 400);
}

TEST(PracticeLog, ForeignAndTornLinesAreNotEvents) {
    // Zero is a valid time above, but -5 and -1 are refused.
    const char* lines[] = {
        "",
        "\r\n",
        "lock card=green shown_ms=1 cycle_ms=500 at_press=red key_ms=0",
        "lock card=red shown_ms=x cycle_ms=500 at_press=red key_ms=0",
        "lock card=red shown_ms=-5 cycle_ms=500 at_press=red key_ms=0",
        "lock card=red cycle_ms=500",
        "lock card=red shown_ms=5",
        "lock card=red shown_ms=5 cyc",  // the writer was half way through
        "lock card= shown_ms=5 cycle_ms=500 at_press=red key_ms=0",
        "lock card=red shown_ms=5 cycle_ms=500",  // what the screen showed at the key is missing
        "lock card=red shown_ms=5 cycle_ms=500 at_press=green key_ms=0",
        "lock card=red shown_ms=5 cycle_ms=500 at_press=red key_ms=-1",
        "stop cycle_ms=500",
        "start",
        "start cycle_ms=",
    };
    for (const char* line : lines) EXPECT_FALSE(practice::ParseLogLine(line)) << line;
}
