/*
 * Runs the practice window by turning key presses and two timers into steps of one PracticeState.
 * A fresh W is put into the state by SendW and comes out in TakeDuePresses once it is due, where
 * it starts a cycle, locks the card or does nothing. The cycle timer moves the cards on and
 * notices a cycle that ends without a lock. Handlers change the state first and then repaint at
 * once, since painting draws whatever the state holds; starts, locks and ends also go to the log.
 */
#include "tools/practice/practice_window.h"

#include <chrono>
#include <memory>
#include <string>

#include "framework/text.h"
#include "framework/window_object.h"
#include "tools/practice/practice_cycle.h"
#include "tools/practice/practice_log.h"
#include "tools/practice/practice_texts.h"

namespace practice {
namespace {

constexpr UINT_PTR kCycleTimerId = 1;
constexpr UINT_PTR kPressTimerId = 2;  // the next W the server takes
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr COLORREF kTextColour = RGB(230, 230, 230);
constexpr COLORREF kDimTextColour = RGB(150, 150, 150);
constexpr COLORREF kSlotFrameColour = RGB(160, 160, 160);

// A steady clock, so setting the system's time cannot stretch or cut a cycle. The value means
// something only against another NowMs.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// FillRect leaves out the right and bottom edges: a box from 40 to 76 is 36 pixels wide.
void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    const RECT box{left, top, right, bottom};
    framework::GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FillRect(dc, &box, brush.get());
}

void DrawLine(HDC dc, int left, int top, COLORREF colour, const std::string& utf8) {
    SetTextColor(dc, colour);
    const std::wstring text = framework::WideFromCodePage(utf8, CP_UTF8);
    TextOutW(dc, left, top, text.c_str(), static_cast<int>(text.size()));
}

// Chinese on the first line, English on the second; the top of the line below them.
constexpr int kLineHeight = 24;
int DrawTwice(HDC dc, int left, int top, COLORREF colour, const SaidTwice& said) {
    DrawLine(dc, left, top, colour, said.chinese);
    DrawLine(dc, left, top + kLineHeight, colour, said.english);
    return top + 2 * kLineHeight;
}

// A negative height asks CreateFontW for the height of the characters, a positive one for that of
// the whole cell.
framework::GdiObject<HFONT> MakeFont(int height, int weight) {
    return framework::GdiObject<HFONT>(CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                                   DEFAULT_PITCH | FF_SWISS, L"Microsoft YaHei"));
}

class PracticeWindow : public framework::WindowObject<PracticeWindow> {
public:
    // The cycle's functions are given only state_, so the period, cooldown and link are copied
    // into it; look_ stays as it was for drawing.
    explicit PracticeWindow(PracticeWindowSettings settings)
        : look_(settings.look), log_(std::move(settings.log)), quitOnDestroy_(settings.quitOnDestroy) {
        state_.periodMs = settings.cycleMs;
        state_.cooldownMs = settings.look.cooldownMs;
        state_.link = settings.look.link;
    }

private:
    friend class framework::WindowObject<PracticeWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnKeyDown(WPARAM key, LPARAM keyData);
    void OnTimer();
    void TakeDuePresses();
    void OnPaint();
    void OnDestroy();
    void Paint(HDC target);
    void DrawScene(HDC dc, const RECT& client);
    void Repaint();
    void ScheduleNextChange(std::int64_t nowMs);
    void AppendToLog(const std::string& line);
    // Needs the Card values to count from 0 in the order of PracticeLook's colours: blue, red,
    // yellow.
    std::uint32_t ColourOf(Card card) const { return look_.colours[static_cast<int>(card)]; }

    const PracticeLook look_;
    PracticeState state_;
    framework::UniqueHandle log_;
    bool quitOnDestroy_;
    framework::OwnedTimer cycleTimer_;
    framework::OwnedTimer pressTimer_;
    framework::GdiObject<HFONT> titleFont_ = MakeFont(30, FW_BOLD);
    framework::GdiObject<HFONT> textFont_ = MakeFont(20, FW_NORMAL);
};

LRESULT PracticeWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN: OnKeyDown(wParam, lParam); return 0;
    case WM_TIMER:
        if (wParam == kCycleTimerId) OnTimer();
        if (wParam == kPressTimerId) TakeDuePresses();
        return 0;
    case WM_PAINT: OnPaint(); return 0;
    // The sender supplies the DC here, so this draws the same scene without the begin and end of a
    // WM_PAINT.
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
    // Everything is painted at once from a buffer: an erased frame would show a black card slot.
    case WM_ERASEBKGND: return 1;
    case WM_DESTROY: OnDestroy(); return 0;
    }
    return DefWindowProcA(window(), message, wParam, lParam);
}

void PracticeWindow::OnKeyDown(WPARAM key, LPARAM keyData) {
    if (!IsFreshWPress(static_cast<unsigned>(key), static_cast<std::uint32_t>(keyData))) return;
    // Even a press with no lag goes through the state, so there is one path for both. The next
    // call takes it if it is due, or else sets the timer for it.
    SendW(state_, NowMs());
    TakeDuePresses();
}

// With no lag a press is taken at once, inside its own key message.
void PracticeWindow::TakeDuePresses() {
    const std::int64_t now = NowMs();
    bool changed = false;
    // A late timer message can find several presses due, so all are taken against the same moment,
    // with one repaint after them.
    while (const auto taken = TakeDuePress(state_, now)) {
        if (taken->lock) {
            cycleTimer_.Stop();
            AppendToLog(FormatLockLine(*taken->lock));
        } else if (taken->started) {
            AppendToLog(FormatStartLine(state_.periodMs));
            ScheduleNextChange(now);
        } else {
            continue;  // resting: the W cast nothing
        }
        changed = true;
    }
    if (changed) Repaint();
    pressTimer_.Stop();
    // With now at 1000, a press due at 1050 waits 50 ms. One already due waits 1 ms, because a
    // negative difference cast to UINT would become a wait of weeks.
    if (const auto due = NextPressDueAt(state_))
        pressTimer_.Start(window(), kPressTimerId, static_cast<UINT>(*due - now < 1 ? 1 : *due - now));
}

void PracticeWindow::OnTimer() {
    const std::int64_t now = NowMs();
    if (AdvanceCycle(state_, now)) {
        // Locks are handled in TakeDuePresses, so a cycle found over here ran to its end without
        // one.
        if (!state_.cycling) {
            cycleTimer_.Stop();
            AppendToLog(FormatEndLine(state_.periodMs));
        }
        Repaint();
    }
    // A WM_TIMER already queued when the timer was stopped can still arrive after a lock; without
    // this test it would start the timer again with no cycle on.
    if (state_.cycling) ScheduleNextChange(now);
}

void PracticeWindow::ScheduleNextChange(std::int64_t nowMs) {
    const std::int64_t dueInMs = NextCycleEventAt(state_, nowMs) - nowMs;
    cycleTimer_.Start(window(), kCycleTimerId, static_cast<UINT>(dueInMs < 1 ? 1 : dueInMs));
}

void PracticeWindow::OnPaint() {
    framework::PaintDC dc(window());
    Paint(dc.get());
}

void PracticeWindow::OnDestroy() {
    // Both timers belong to this window's handle, so they are stopped while it still exists.
    cycleTimer_.Stop();
    pressTimer_.Stop();
    if (quitOnDestroy_) PostQuitMessage(0);
}

void PracticeWindow::Repaint() {
    // Painted now, not when the queue gets round to WM_PAINT: the card's time on the screen starts here.
    InvalidateRect(window(), nullptr, FALSE);
    // Runs the WM_PAINT handler before returning, so callers must have finished changing state_.
    UpdateWindow(window());
}

void PracticeWindow::Paint(HDC target) {
    RECT client;
    GetClientRect(window(), &client);
    framework::MemoryDC buffer(target);
    // Made to match target, not buffer: a new memory DC holds a one-pixel monochrome bitmap, and a
    // match for that would lose the colours.
    framework::GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(target, client.right, client.bottom));
    {
        framework::SelectedObject selected(buffer.get(), bitmap.get());
        DrawScene(buffer.get(), client);
        BitBlt(target, 0, 0, client.right, client.bottom, buffer.get(), 0, 0, SRCCOPY);
    }
}

void PracticeWindow::DrawScene(HDC dc, const RECT& client) {
    FillBox(dc, 0, 0, client.right, client.bottom, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    {
        framework::SelectedObject font(dc, titleFont_.get());
        const SaidTwice title = WindowTitleText();
        DrawLine(dc, 40, 30, kTextColour, title.chinese + " / " + title.english);
    }
    framework::SelectedObject font(dc, textFont_.get());
    // Four help texts of 54 pixels each bring line from 84 to 300; the status is drawn at 310 and
    // leaves line at 374.
    int line = 84;
    for (const SaidTwice& help : KeyHelp(state_.periodMs, state_.cycleEndMs))
        line = DrawTwice(dc, 40, line, kDimTextColour, help) + 6;
    line = DrawTwice(dc, 40, line + 10, kTextColour, CycleStatus(state_.cycling)) + 16;
    // The lock text does not move line on, so the tally stays at 438 whether or not there has been
    // a lock.
    if (state_.lastLock) {
        const Lock& lock = *state_.lastLock;
        FillBox(dc, 40, line + 6, 76, line + 42, ColourOf(lock.card));
        DrawTwice(dc, 90, line, kTextColour, LockText(lock));
    }
    DrawTwice(dc, 40, line + 2 * kLineHeight + 16, kTextColour, TallyText(state_.tally));

    const int left = look_.pointX - kCardSlotHalfSize, top = look_.pointY - kCardSlotHalfSize;
    const int right = look_.pointX + kCardSlotHalfSize, bottom = look_.pointY + kCardSlotHalfSize;
    // The frame is a larger box that the card then covers, leaving a 3 pixel border around a 64
    // pixel square.
    FillBox(dc, left - 3, top - 3, right + 3, bottom + 3, kSlotFrameColour);
    // Varied by the count of showings, not by the paint, so it is the showing that picks the
    // shade.
    const COLORREF card = JitteredColour(ColourOf(state_.showing), look_.jitter, state_.showings);
    // Outside a cycle the slot has its resting colour, whatever card state_.showing still names.
    FillBox(dc, left, top, right, bottom, state_.cycling ? card : kRestingSlotColour);
    DrawLine(dc, look_.pointX - 7, top - 30, kTextColour, "W");
}

void PracticeWindow::AppendToLog(const std::string& line) {
    if (!log_) return;
    // The file was opened for appending: each line lands whole at the end, readable at once by others.
    DWORD written = 0;
    WriteFile(log_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// A second window in the same process finds the class registered already.
void RegisterPracticeClass() {
    framework::WindowObject<PracticeWindow>::RegisterPlainClass(
        kGameWindowClass, {.icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1))});
}

}  // namespace

HWND CreatePracticeWindow(PracticeWindowSettings settings) {
    RegisterPracticeClass();
    // Stays at zero if the query fails, which puts the window at the screen's origin.
    RECT workArea{0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);

    framework::WindowCreation<char> creation;
    creation.className = kGameWindowClass;
    creation.title = kGameWindowTitle;
    creation.style = kWindowStyle | (settings.shown ? WS_VISIBLE : 0);
    creation.place =
        framework::OuterRectForClient(settings.look.clientWidth, settings.look.clientHeight, kWindowStyle, 0);
    OffsetRect(&creation.place, workArea.left, workArea.top);
    // The settings are moved away here, so the style and place above must be worked out first.
    PracticeWindow* window = framework::WindowObject<PracticeWindow>::CreateOwned(
        std::make_unique<PracticeWindow>(std::move(settings)), creation);
    return window ? window->window() : nullptr;
}

}  // namespace practice
