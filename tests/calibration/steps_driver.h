#pragma once
// Driving the calibration's steps as the window does, for the tests that need them past a watch.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "calibration/calibration_steps.h"

// Takes the point at the place at t = 0 with the key; the watch's reads then answer with the
// samples (for the watch given, the current one by default) and the watch ends at kWatchMs. The
// followed card cycle is the one given throughout.
inline void Calibrate(CalibrationSteps& steps, const PointerPlace& place, const std::vector<CardColour>& samples,
                      int watchOffset = 0, std::optional<std::uint16_t> cycle = std::nullopt) {
    steps.FollowCycle(cycle);
    steps.TakePointKeyDown(place, 0);
    ASSERT_EQ(steps.phase(), CalibrationSteps::Phase::Watching);
    std::uint64_t now = 0;
    for (CardColour sample : samples) {
        now += 20;
        steps.FollowCycle(cycle);
        ASSERT_TRUE(steps.Tick(now)) << "a read is asked for while the watch goes on";
        steps.Sample(steps.watch() + watchOffset, sample);
    }
    steps.FollowCycle(cycle);
    EXPECT_FALSE(steps.Tick(CalibrationSteps::kWatchMs));
}
