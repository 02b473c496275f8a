#pragma once
// The calibration's steps apart from its window: waiting for the take-point key with the pointer on
// the card icon, watching that point for 5 s while the player cycles the cards, the cards found or
// not, and saved. The window forwards its ticks, the key's presses and the Save button, and draws what
// View gives. Plain values only, so a table test reaches every step without a window. The texts are
// UTF-8, Chinese first and English below.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "settings/settings.h"

// Where the pointer is: in the game client's client coordinates when it runs, else on the screen.
struct PointerPlace {
    enum class Where { Screen, InClient, OutsideClient };
    std::int32_t x = 0, y = 0;
    Where where = Where::Screen;
    bool onOwnWindow = false;  // on one of Quorvel's own windows: no card shows there
};

// What the window shows.
struct CalibrationView {
    std::string status;
    enum Row { kPoint, kYellow, kRed, kBlue, kTolerance, kRowCount };
    std::string rows[kRowCount];  // empty: nothing on that line
    bool saveEnabled = false;
    std::string copyText;  // the lines a player copies into the file by hand; empty: none to copy
};

class CalibrationSteps {
public:
    enum class Phase { Pointing, Watching, Found, Saved };
    static constexpr std::uint64_t kWatchMs = 5000;

    CalibrationSteps();

    // The take-point key went down with the pointer there. Out of a watch it takes the point, unless
    // no game client runs or the pointer is outside it or on one of Quorvel's windows; during a watch
    // it does nothing.
    void TakePointKeyDown(const PointerPlace& place, std::uint64_t nowMs);
    // A tick: a watch ends kWatchMs after it began. True when the point is to be read now for Sample.
    bool Tick(std::uint64_t nowMs);
    // The followed card cycle that no W has ended and that is younger than the game's cycle, by its
    // number, or none; each tick, before Tick. A watch that ends with the cards still cycling asks
    // for the W that ends this cycle, and only while it runs: after its end that W would cast.
    void FollowCycle(std::optional<std::uint16_t> unendedCycle);
    // A colour read at the point for the watch of that number (the reads answer later than they are
    // asked for): kept while that watch goes on (true), dropped after it.
    bool Sample(int watch, CardColour colour);
    // The player's Save: the point and the colours found, for the settings in use and for the file;
    // the steps wait for Saved. None unless the cards were found.
    std::optional<CardCalibration> Confirm();
    // Whether the settings file took them: none when it did, else why not; iniPath (UTF-8) is
    // named when it did not.
    void Saved(const std::optional<SettingRefusal>& notWritten, const std::string& iniPath);

    Phase phase() const { return phase_; }
    const CalibrationView& View() const { return view_; }
    // The number of the latest watch, and its point (the card point being watched or found).
    int watch() const { return watch_; }
    std::int32_t pointX() const { return pointX_; }
    std::int32_t pointY() const { return pointY_; }
    const std::optional<FoundCards>& found() const { return found_; }

    // The live lines beside the magnifier.
    static std::string PlaceText(const PointerPlace& place);
    static std::string ColourText(std::optional<CardColour> colour);

private:
    void TakePoint(const PointerPlace& place, std::uint64_t nowMs);
    void EndWatch();

    Phase phase_ = Phase::Pointing;
    CalibrationView view_;
    std::int32_t pointX_ = 0, pointY_ = 0;
    int watch_ = 0;
    std::uint64_t watchStartMs_ = 0;
    std::vector<CardColour> samples_;
    std::optional<FoundCards> found_;
    std::optional<CardCalibration> confirmed_;
    std::optional<std::uint16_t> unendedCycle_;
    std::optional<std::uint16_t> cycleAskedToEnd_;  // the status asks for the W that ends it
};

// The window's fixed texts.
inline constexpr char kCalibrationTitle[] = "Quorvel 校准 / Calibrate";
std::string CalibrationInstructions();
inline constexpr char kCalibrationSaveLabel[] = "保存 / Save";
