// Every text of the calibration window fits its box in both languages: each static's longest text
// measured with the static's own font against its size, in a calibration window of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calibration/calibration_steps.h"
#include "calibration/calibration_window.h"
#include "framework/handles.h"
#include "framework/text.h"
#include "support/calibration_opening.h"
#include "tests/calibration/steps_driver.h"
#include "tools/practice/practice_driver.h"

namespace {

constexpr PointerPlace kOnTheIcon{7679, 4319, PointerPlace::Where::InClient};

// What a watch with these samples ends saying, cycle note and all.
std::string WatchEnd(const std::vector<CardColour>& samples) {
    CalibrationSteps steps;
    Calibrate(steps, kOnTheIcon, samples);
    return steps.View().status;
}

std::vector<CardColour> Shown(std::initializer_list<std::pair<CardColour, int>> runs) {
    std::vector<CardColour> samples;
    for (const auto& [colour, count] : runs) samples.insert(samples.end(), count, colour);
    return samples;
}

// Every status the steps give, at their longest.
std::vector<std::string> Statuses() {
    const CardColour blue{40, 90, 220}, red{210, 40, 60}, yellow{230, 210, 40}, grey{64, 64, 64};
    std::vector<std::string> statuses;
    CalibrationSteps steps;
    statuses.push_back(steps.View().status);
    for (PointerPlace place : {PointerPlace{400, 300, PointerPlace::Where::Screen},
                               PointerPlace{-4000, -4000, PointerPlace::Where::OutsideClient},
                               PointerPlace{7679, 4319, PointerPlace::Where::InClient, true}}) {
        CalibrationSteps refusing;
        refusing.TakePointKeyDown(place, 0);
        statuses.push_back(refusing.View().status);
    }
    // Ending while the cards still cycle: nothing seen but blue, too far apart, taken for a card.
    statuses.push_back(WatchEnd(Shown({{grey, 30}, {blue, 25}})));
    statuses.push_back(WatchEnd(Shown({{grey, 30}, {blue, 25}, {{255, 118, 0}, 25}, {{255, 136, 0}, 25}, {blue, 25}})));
    statuses.push_back(WatchEnd(Shown({{{180, 175, 160}, 40}, {blue, 25}, {red, 25}, {{200, 190, 130}, 25}, {blue, 25}})));
    const std::vector<CardColour> found = Shown({{grey, 30}, {blue, 25}, {red, 25}, {yellow, 25}, {blue, 25}});
    statuses.push_back(WatchEnd(found));
    // Saved, and not saved to a path of 260 characters or of more (shortened then).
    for (std::size_t pathLength : {std::size_t{0}, std::size_t{260}, std::size_t{400}}) {
        const bool written = pathLength == 0;  // the file taken: no path named
        CalibrationSteps saving;
        Calibrate(saving, kOnTheIcon, found);
        saving.Confirm();
        const std::string path = "C:\\" + std::string(std::max<std::size_t>(pathLength, 15) - 15, 'q') + "\\Quorvel.ini";
        // With the longest why a save is refused.
        saving.Saved(written ? std::nullopt : std::optional(WhyNotText(NotText::Utf16WithoutMark)), path);
        statuses.push_back(saving.View().status);
    }
    return statuses;
}

struct Static {
    HWND hwnd;
    RECT box;  // in the window's client
};

BOOL CALLBACK CollectStatic(HWND child, LPARAM found) {
    char name[16] = "";
    GetClassNameA(child, name, sizeof name);
    if (std::string(name) != "Static") return TRUE;
    RECT box{};
    GetWindowRect(child, &box);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&box), 2);
    reinterpret_cast<std::vector<Static>*>(found)->push_back({child, box});
    return TRUE;
}

// How tall the text comes out in the static's width with its font, wrapped as the static wraps it.
int TextHeight(HWND control, const std::wstring& text) {
    framework::WindowDC dc(control);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    const HGDIOBJ old = SelectObject(dc.get(), font);
    RECT client{};
    GetClientRect(control, &client);
    RECT measured{0, 0, client.right, 0};
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    SelectObject(dc.get(), old);
    return measured.bottom;
}

}  // namespace

TEST(CalibrationTexts, EveryTextFitsItsBoxInBothLanguages) {
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    AddCalibrationMenuEntry(owner);
    HWND calibration = OpenCalibrationWindowOf(owner);
    ASSERT_TRUE(calibration);
    std::vector<Static> statics;
    EnumChildWindows(calibration, CollectStatic, reinterpret_cast<LPARAM>(&statics));
    std::sort(statics.begin(), statics.end(), [](const Static& a, const Static& b) { return a.box.top < b.box.top; });
    // From the top: position, colour, instructions, status, then the rows.
    ASSERT_EQ(statics.size(), 4u + CalibrationView::kRowCount);
    {
        SCOPED_TRACE("the instructions");
        wchar_t text[1024] = L"";
        GetWindowTextW(statics[2].hwnd, text, 1024);
        EXPECT_LE(TextHeight(statics[2].hwnd, text), statics[2].box.bottom - statics[2].box.top);
    }
    struct Expected {
        std::size_t control;
        std::vector<std::string> texts;
    };
    const std::vector<Expected> expected = {
        {0,
         {CalibrationSteps::PlaceText({-7679, -4319, PointerPlace::Where::OutsideClient}),
          CalibrationSteps::PlaceText({-7679, -4319, PointerPlace::Where::Screen})}},
        {1, {CalibrationSteps::ColourText(CardColour{255, 255, 255})}},
        {3, Statuses()},
        {4, {"位置 / Point: 7679, 4319"}},
        {5, {"黄牌 / Yellow: 255, 255, 255"}},
        {6, {"红牌 / Red: 255, 255, 255"}},
        {7, {"蓝牌 / Blue: 255, 255, 255"}},
        {8, {"容差 / Tolerance: 255"}},
    };
    for (const Expected& e : expected) {
        const Static& control = statics[e.control];
        for (const std::string& text : e.texts) {
            SCOPED_TRACE(text);
            EXPECT_LE(TextHeight(control.hwnd, framework::WideFromCodePage(text, CP_UTF8)),
                      control.box.bottom - control.box.top);
        }
    }
    SendMessageW(owner, WM_SYSCOMMAND, SC_CLOSE, 0);
    for (int wait = 0; wait < 250 && IsWindow(calibration); ++wait) practice::Wait(20);
}
