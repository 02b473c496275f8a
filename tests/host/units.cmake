# The units that need no Windows header (at most util/win_values.h), and the table tests that reach
# them. The host preset builds these natively under sanitisers; the Windows build uses the same files.
# Paths are relative to the project's root.
set(QUORVEL_HOST_UNITS
    card/calibration.cpp
    card/pick_rule.cpp
    card/settings.cpp
    effects/resize_zone.cpp
    effects/typewriter_piece.cpp
    events/mouse_coordinates.cpp
    framework/full_width.cpp
    skin/library/frame_layout.cpp
    skin/library/palettes.cpp
    skin/library/skin_format.cpp
    tools/practice/practice_cycle.cpp
    tools/practice/practice_log.cpp
    tools/practice/practice_options.cpp
    util/delay_due_time.cpp
    util/pixel_result.cpp
)
set(QUORVEL_HOST_TESTS
    tests/calibration/finder_test.cpp
    tests/card/pick_rule_test.cpp
    tests/card/settings_test.cpp
    tests/edge_resizing/resize_zone_test.cpp
    tests/events/mouse_coordinates_test.cpp
    tests/fade_shake/step_schedule_test.cpp
    tests/practice/cycle_test.cpp
    tests/practice/log_test.cpp
    tests/practice/options_test.cpp
    tests/skin/format_corrupt_test.cpp
    tests/skin/layout_test.cpp
    tests/typing/width_test.cpp
    tests/util/delay_due_time_test.cpp
    tests/util/pixel_result_test.cpp
)
