#include "app/calibration_window.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "card/calibration.h"
#include "card/calibration_file.h"
#include "card/card_sampler.h"
#include "card/settings.h"
#include "card/settings_file.h"
#include "framework/component.h"
#include "framework/handles.h"
#include "framework/subclass.h"
#include "framework/window_object.h"
#include "framework/worker.h"
#include "framework/worker_thread.h"
#include "util/pixel.h"

namespace {

constexpr wchar_t kTitle[] = L"Quorvel 校准 / Calibrate";
// Often enough to see a finger-length press of F8 and every card of a fast cycle several times.
constexpr UINT kTickMs = 20;
constexpr UINT_PTR kTickTimer = 1;
constexpr ULONGLONG kWatchMs = 5000;

// The magnifier: the pixels around the pointer, each drawn as a square.
constexpr int kMagnifiedPixels = 11;
constexpr int kZoom = 11;
constexpr RECT kMagnifierBox{12, 12, 12 + kMagnifiedPixels * kZoom, 12 + kMagnifiedPixels * kZoom};

constexpr int kClientWidth = 440, kClientHeight = 510;
constexpr int kTextLeft = 148, kRight = kClientWidth - 12;
enum ResultRow { kPointRow, kYellowRow, kRedRow, kBlueRow, kToleranceRow, kRowCount };
constexpr int kFirstRowTop = 270, kRowHeight = 24, kSwatchSize = 18;

RECT SwatchBox(int row) {
    const int top = kFirstRowTop + row * kRowHeight;
    return {12, top, 12 + kSwatchSize, top + kSwatchSize};
}

std::wstring Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

std::wstring Numbers(std::initializer_list<int> values) {
    std::wstring text;
    for (int value : values) text += (text.empty() ? L"" : L", ") + std::to_wstring(value);
    return text;
}

std::wstring ColourNumbers(CardColour c) { return Numbers({c.red, c.green, c.blue}); }

CardColour ColourOf(COLORREF colour) { return {GetRValue(colour), GetGValue(colour), GetBValue(colour)}; }

// The pixels around a screen point, as the magnifier shows them.
struct Magnified {
    std::vector<COLORREF> pixels;  // kMagnifiedPixels rows of kMagnifiedPixels, from the top left
    bool centreOnScreen = false;
};

Magnified ReadAround(POINT centre) {
    const int half = kMagnifiedPixels / 2;
    return {ReadScreenPixels(centre.x - half, centre.y - half, kMagnifiedPixels, kMagnifiedPixels),
            MonitorFromPoint(centre, MONITOR_DEFAULTTONULL) != nullptr};
}

// Where the pointer is, in the game client's client coordinates when it runs.
struct PointerPlace {
    enum class Where { Screen, InClient, OutsideClient };
    POINT screen{};
    POINT point{};
    Where where = Where::Screen;
};

PointerPlace LocatePointer() {
    PointerPlace place;
    GetCursorPos(&place.screen);
    place.point = place.screen;
    if (HWND client = FindGameClient()) {
        ScreenToClient(client, &place.point);
        RECT area{};
        GetClientRect(client, &area);
        place.where = PtInRect(&area, place.point) ? PointerPlace::Where::InClient : PointerPlace::Where::OutsideClient;
    }
    return place;
}

// On one of this process's visible top-level windows over the game client (the panel, this window):
// no card shows there, whatever lies under it. Top-level windows come from the top down.
bool OnOwnWindowOverClient(POINT screen, HWND client) {
    for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, nullptr, nullptr)) && window != client;) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        RECT box{};
        if (processId == GetCurrentProcessId() && IsWindowVisible(window) && GetWindowRect(window, &box) &&
            PtInRect(&box, screen))
            return true;
    }
    return false;
}

std::wstring PlaceText(const PointerPlace& place) {
    std::wstring text = L"位置 / Position: " + Numbers({place.point.x, place.point.y});
    switch (place.where) {
    case PointerPlace::Where::Screen: return text + L"  (屏幕 / screen: no game client)";
    case PointerPlace::Where::InClient: return text + L"  (游戏客户端 / game client)";
    case PointerPlace::Where::OutsideClient: return text + L"  (游戏客户端外 / outside the game client)";
    }
    return text;
}

std::wstring MissingText(const CardSearch& search) {
    auto names = [](CardHue card) -> std::pair<std::wstring, std::wstring> {
        switch (card) {
        case CardHue::Yellow: return {L"黄牌", L"yellow"};
        case CardHue::Red: return {L"红牌", L"red"};
        case CardHue::Blue: return {L"蓝牌", L"blue"};
        case CardHue::None: break;
        }
        return {};
    };
    const auto [zh, en] = names(search.card);
    switch (search.missing) {
    case CardsMissing::NotSeen: break;
    case CardsMissing::ShowingMissed:
        return L"没能分辨出三张牌：" + zh + L"出现时的颜色相差太远，一个容差容不下又不认错别的牌。什么都没有保存。按 F8 重来。\r\n" +
               L"Could not tell three cards apart: " + en +
               L" showed in colours too far apart for one tolerance that keeps the cards apart. Nothing was saved. "
               L"Press F8 to try again.";
    case CardsMissing::TakenForCard:
        return L"没能分辨出三张牌：该点上一个不是牌的颜色会被当成" + zh +
               L"。什么都没有保存。请指向卡牌图标的中间，按 F8 重来。\r\n" +
               L"Could not tell three cards apart: a colour at the point that is no card would be taken for " + en +
               L". Nothing was saved. Point at the middle of the card icon and press F8 to try again.";
    }
    std::wstring chinese, english;
    for (const auto& [seen, card] : {std::pair{search.sawYellow, CardHue::Yellow}, std::pair{search.sawRed, CardHue::Red},
                                     std::pair{search.sawBlue, CardHue::Blue}}) {
        if (seen) continue;
        chinese += (chinese.empty() ? L"" : L"、") + names(card).first;
        english += (english.empty() ? L"" : L", ") + names(card).second;
    }
    return L"没能分辨出三张牌，没看到：" + chinese + L"。什么都没有保存。按 F8 重来。\r\n" +
           L"Could not tell three cards apart; not seen: " + english + L". Nothing was saved. Press F8 to try again.";
}

// Set from the open's start until the player closes the window: a second open in between brings the
// one forward instead of making another, and one after the close makes a new one while the old goes.
std::atomic<bool> calibrationOpen{false};

class CalibrationWindow : public framework::WindowObject<CalibrationWindow> {
public:
    CalibrationWindow(HWND owner, std::wstring iniPath) : owner_(owner), iniPath_(std::move(iniPath)) {}

private:
    friend class framework::WindowObject<CalibrationWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCreate();
    void OnTick();
    void OnCommand(int id);
    void Paint(HDC dc);

    void FollowPointer();
    void ShowMagnified(Magnified magnified);
    void TakePoint();
    void Watch();
    void ShowWatched(CardColour sample);
    void FinishWatch();
    void ShowFound();
    std::wstring CycleNote() const;
    void Save();
    void SetStatus(const std::wstring& text) { SetText(status_, text); }
    static void SetText(HWND control, const std::wstring& text);
    HWND AddControl(const wchar_t* className, DWORD style, RECT box, int id = 0);

    enum class Phase { Pointing, Watching, Found, Saved };

    HWND owner_;  // the panel, whose thread holds the settings
    std::wstring iniPath_;
    HWND position_ = nullptr, colour_ = nullptr, status_ = nullptr, save_ = nullptr, copyBox_ = nullptr;
    HWND rows_[kRowCount]{};
    Phase phase_ = Phase::Pointing;
    bool keyWasDown_ = false;
    POINT taken_{};  // the card point being watched or found
    ULONGLONG watchStart_ = 0;
    int watch_ = 0;  // counts the watches, so a late sample of an earlier one is told apart
    std::vector<CardColour> samples_;
    std::optional<FoundCards> found_;
    bool cycling_ = false;  // the last watch ended with the cards still cycling
    Magnified magnified_;
    // The screen is read here, off the window's thread, which is the panel's and the hotkey poll's:
    // a read waits about 20 ms on a Windows desktop. Its answers come back to this thread and go
    // with the window.
    framework::WorkerThread reads_;
};

LRESULT CalibrationWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: OnCreate(); return 0;
    case WM_TIMER: OnTick(); return 0;
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return 0;
    case WM_PAINT: {
        framework::PaintDC dc(window());
        Paint(dc.get());
        return 0;
    }
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
    case WM_CLOSE:
        calibrationOpen = false;
        DestroyWindow(window());
        return 0;
    case WM_DESTROY:
        KillTimer(window(), kTickTimer);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window(), message, wParam, lParam);
}

HWND CalibrationWindow::AddControl(const wchar_t* className, DWORD style, RECT box, int id) {
    HWND control = CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, box.left, box.top,
                                   box.right - box.left, box.bottom - box.top, window(),
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

void CalibrationWindow::OnCreate() {
    position_ = AddControl(L"STATIC", SS_LEFT, {kTextLeft, 12, kRight, 30});
    colour_ = AddControl(L"STATIC", SS_LEFT, {kTextLeft, 36, kRight, 54});
    HWND instructions = AddControl(L"STATIC", SS_LEFT, {kTextLeft, 66, kRight, kMagnifierBox.bottom});
    SetText(instructions,
            L"把指针移到游戏里 W 技能的卡牌图标上，按 F8；然后按 W 切牌，Quorvel 观察 5 秒。\r\n"
            L"Point at the W card icon in the game and press F8, then press W to cycle the cards: "
            L"Quorvel watches for 5 s.");
    status_ = AddControl(L"STATIC", SS_LEFT, {12, 150, kRight, kFirstRowTop - 8});
    for (int row = 0; row < kRowCount; ++row) {
        const RECT swatch = SwatchBox(row);
        rows_[row] = AddControl(L"STATIC", SS_LEFT, {swatch.right + 10, swatch.top + 2, kRight, swatch.bottom + 2});
    }
    const int buttonTop = kFirstRowTop + kRowCount * kRowHeight + 6;
    save_ = AddControl(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, {12, buttonTop, 132, buttonTop + 26},
                       kCalibrationSaveButtonId);
    SetText(save_, L"保存 / Save");
    copyBox_ = AddControl(L"EDIT", ES_MULTILINE | ES_READONLY | WS_BORDER, {12, buttonTop + 34, kRight, kClientHeight - 10},
                          kCalibrationCopyBoxId);
    ShowWindow(copyBox_, SW_HIDE);
    SetStatus(L"等待 F8 / Waiting for F8.");
    SetTimer(window(), kTickTimer, kTickMs, nullptr);
}

void CalibrationWindow::SetText(HWND control, const std::wstring& text) {
    // Only a changed text is set: the live lines would flicker otherwise.
    std::wstring current(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    current.resize(static_cast<std::size_t>(GetWindowTextW(control, current.data(), static_cast<int>(current.size()))));
    if (current != text) SetWindowTextW(control, text.c_str());
}

void CalibrationWindow::OnTick() {
    // The calibration goes with the panel: a window of another thread is not destroyed with its owner.
    if (!IsWindow(owner_)) {
        DestroyWindow(window());
        return;
    }
    // The game has the keyboard, so the key is read from the asynchronous state, as the hotkeys are.
    const bool down = (GetAsyncKeyState(static_cast<int>(kTakePointKey)) & 0x8000) != 0;
    if (phase_ == Phase::Watching) {
        // The card point's read alone: where a screen read is slow, the samples keep their pace.
        Watch();
    } else {
        FollowPointer();
        if (down && !keyWasDown_) TakePoint();
    }
    keyWasDown_ = down;
}

void CalibrationWindow::FollowPointer() {
    const PointerPlace place = LocatePointer();
    SetText(position_, PlaceText(place));
    reads_.Ask([this, centre = place.screen]() -> framework::WorkerThread::Answer {
        return [this, magnified = ReadAround(centre)]() mutable { ShowMagnified(std::move(magnified)); };
    });
}

void CalibrationWindow::ShowMagnified(Magnified magnified) {
    magnified_ = std::move(magnified);
    const std::size_t centre = magnified_.pixels.size() / 2;
    SetText(colour_, magnified_.centreOnScreen && centre < magnified_.pixels.size()
                         ? L"颜色 / Colour: " + ColourNumbers(ColourOf(magnified_.pixels[centre]))
                         : L"颜色 / Colour: —");
    InvalidateRect(window(), &kMagnifierBox, FALSE);
}

void CalibrationWindow::TakePoint() {
    const PointerPlace place = LocatePointer();
    if (place.where == PointerPlace::Where::Screen) {
        SetStatus(L"游戏没有运行：找不到游戏客户端。请先启动游戏，再指向 W 卡牌图标按 F8。\r\n"
                  L"The game is not running: no game client was found. Start the game, then point at the W card "
                  L"icon and press F8.");
        return;
    }
    if (place.where == PointerPlace::Where::OutsideClient || OnOwnWindowOverClient(place.screen, FindGameClient())) {
        SetStatus(L"指针不在游戏客户端内（或在 Quorvel 自己的窗口上）：请指向 W 卡牌图标再按 F8。\r\n"
                  L"The pointer is outside the game client (or on a window of Quorvel's): point at the W card "
                  L"icon and press F8 again.");
        return;
    }
    taken_ = place.point;
    ++watch_;
    samples_.clear();
    found_.reset();
    phase_ = Phase::Watching;
    watchStart_ = GetTickCount64();
    EnableWindow(save_, FALSE);
    ShowWindow(copyBox_, SW_HIDE);
    for (HWND row : rows_) SetText(row, L"");
    SetText(rows_[kPointRow], L"位置 / Point: " + Numbers({taken_.x, taken_.y}));
    SetStatus(L"请按 W 切牌：正在观察 5 秒…\r\nPress W to cycle the cards: watching for 5 s…");
    InvalidateRect(window(), nullptr, FALSE);
}

void CalibrationWindow::Watch() {
    if (GetTickCount64() - watchStart_ >= kWatchMs) {
        FinishWatch();
        return;
    }
    reads_.Ask([this, point = taken_, watch = watch_]() -> framework::WorkerThread::Answer {
        return [this, watch, sample = ReadCardPoint(point.x, point.y).value_or(kUnreadableColour)] {
            if (phase_ != Phase::Watching || watch != watch_) return;
            samples_.push_back(sample);
            ShowWatched(sample);
        };
    });
}

// The live view while watching, from the watch's own samples: another read of the screen each tick
// would slow the watch where a read is slow.
void CalibrationWindow::ShowWatched(CardColour sample) {
    SetText(position_, L"位置 / Position: " + Numbers({taken_.x, taken_.y}) + L"  (游戏客户端 / game client)");
    const COLORREF colour = RGB(sample.red, sample.green, sample.blue);
    ShowMagnified({std::vector<COLORREF>(kMagnifiedPixels * kMagnifiedPixels, colour), true});
}

void CalibrationWindow::FinishWatch() {
    const CardSearch search = FindCardColours(samples_);
    // The tool presses no W while calibrating: the player's W ends the cycle, or the next pick's W
    // would lock whatever card shows.
    cycling_ = CardsStillCycling(samples_);
    samples_.clear();
    if (!search.found) {
        phase_ = Phase::Pointing;
        SetStatus(MissingText(search) + CycleNote());
        return;
    }
    found_ = search.found;
    phase_ = Phase::Found;
    ShowFound();
}

std::wstring CalibrationWindow::CycleNote() const {
    if (!cycling_) return L"";
    return L"\r\n牌还在切换：请在游戏里按 W 结束切牌。\r\nThe cards are still cycling: press W in the game to end the cycle.";
}

void CalibrationWindow::ShowFound() {
    SetText(rows_[kYellowRow], L"黄牌 / Yellow: " + ColourNumbers(found_->yellow));
    SetText(rows_[kRedRow], L"红牌 / Red: " + ColourNumbers(found_->red));
    SetText(rows_[kBlueRow], L"蓝牌 / Blue: " + ColourNumbers(found_->blue));
    SetText(rows_[kToleranceRow], L"容差 / Tolerance: " + std::to_wstring(found_->tolerance));
    EnableWindow(save_, TRUE);
    SetStatus(L"找到了三张牌。按“保存”写入 Quorvel.ini 并立即使用；按 F8 重来。\r\n"
              L"Found the three cards. Save writes them to Quorvel.ini and uses them at once; F8 starts again." +
              CycleNote());
    InvalidateRect(window(), nullptr, FALSE);
}

void CalibrationWindow::OnCommand(int id) {
    if (id == kCalibrationSaveButtonId && phase_ == Phase::Found) Save();
}

void CalibrationWindow::Save() {
    // The player has confirmed these values: they are used from now on, even if the file refuses them,
    // by the panel's thread, which holds the settings.
    framework::RunOnWindowThread(owner_, [point = taken_, cards = *found_] {
        UseSettings(CalibratedSettings(ActiveSettings(), point.x, point.y, cards));
    });
    // The file takes only the calibrated keys.
    const CardSettings settings = CalibratedSettings(CardSettings{}, taken_.x, taken_.y, *found_);
    phase_ = Phase::Saved;
    EnableWindow(save_, FALSE);
    if (SaveCalibratedCard(iniPath_, settings)) {
        SetStatus(L"已保存到 Quorvel.ini，并已生效。\r\nSaved to Quorvel.ini and in use now.");
        return;
    }
    // The lines first: whoever reads the status then finds them there.
    SetText(copyBox_, Wide(CalibratedCardText(settings)));
    ShowWindow(copyBox_, SW_SHOW);
    SetStatus(L"无法写入 " + iniPath_ + L"。这些值在本次运行中已生效；要保留它们，请把下面几行手动复制到该文件：\r\n" +
              L"Could not write " + iniPath_ + L". Quorvel uses these values until it closes; to keep them, "
              L"copy these lines into that file by hand:");
}

void CalibrationWindow::Paint(HDC dc) {
    {
        // Drawn from the pixels last read: painting never reads the screen.
        if (!DrawPixels(dc, kMagnifierBox, magnified_.pixels, kMagnifiedPixels, kMagnifiedPixels))
            FillRect(dc, &kMagnifierBox, GetSysColorBrush(COLOR_BTNFACE));
        const int half = kMagnifiedPixels / 2;
        const int left = kMagnifierBox.left + half * kZoom, top = kMagnifierBox.top + half * kZoom;
        const RECT outer{left - 2, top - 2, left + kZoom + 2, top + kZoom + 2};
        const RECT inner{left - 1, top - 1, left + kZoom + 1, top + kZoom + 1};
        FrameRect(dc, &outer, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        FrameRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    for (int row : {kYellowRow, kRedRow, kBlueRow}) {
        const RECT box = SwatchBox(row);
        if (!found_) {
            FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
            continue;
        }
        const CardColour c = row == kYellowRow ? found_->yellow : row == kRedRow ? found_->red : found_->blue;
        framework::GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(c.red, c.green, c.blue)));
        FillRect(dc, &box, brush.get());
        FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
}

struct Opening {
    HWND owner;
    std::wstring iniPath;
};

// The window's own thread: closing a window that was active can hold its thread (about 2 s under Wine
// while it waits for the window to be withdrawn), and the panel's thread polls the picks' keys.
DWORD WINAPI RunCalibrationWindow(void* parameter) {
    const std::unique_ptr<Opening> opening(static_cast<Opening*>(parameter));
    constexpr DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // At the right of the screen, clear of the game's HUD in the middle and of the panel.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    framework::WindowCreation<wchar_t> creation;
    creation.className = kCalibrationWindowClass;
    creation.title = kTitle;
    creation.style = style | WS_VISIBLE;
    creation.exStyle = WS_EX_TOPMOST;
    creation.place = framework::OuterRectForClient(kClientWidth, kClientHeight, style, WS_EX_TOPMOST);
    OffsetRect(&creation.place, work.right - 10 - creation.place.right, work.top + 10);
    creation.parent = opening->owner;
    if (!framework::WindowObject<CalibrationWindow>::CreateOwned(
            std::make_unique<CalibrationWindow>(opening->owner, opening->iniPath), creation)) {
        calibrationOpen = false;
        return 0;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

void OpenCalibrationWindow(HWND owner, const std::wstring& iniPath) {
    framework::WindowObject<CalibrationWindow>::RegisterPlainClass(kCalibrationWindowClass,
                                                                   {.background = GetSysColorBrush(COLOR_BTNFACE)});
    if (calibrationOpen.exchange(true)) {
        // One at a time: choosing the entry again brings it forward.
        for (HWND open = nullptr; (open = FindWindowExW(nullptr, open, kCalibrationWindowClass, nullptr));) {
            DWORD processId = 0;
            GetWindowThreadProcessId(open, &processId);
            if (processId == GetCurrentProcessId() && IsWindowVisible(open)) SetForegroundWindow(open);
        }
        return;
    }
    if (!framework::StartWorker(RunCalibrationWindow, std::make_unique<Opening>(Opening{owner, iniPath})))
        calibrationOpen = false;
}

LRESULT CALLBACK CalibrationMenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == kCalibrateCommand) {
        OpenCalibrationWindow(hwnd, SettingsFilePath());
        return 0;
    }
    return framework::CallBeneath(CalibrationMenuProc, hwnd, message, wParam, lParam);
}

}  // namespace

void AddCalibrationMenuEntry(HWND window) {
    HMENU menu = GetSystemMenu(window, FALSE);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kCalibrateCommand, kCalibrateMenuText);
    framework::Subclass(window, CalibrationMenuProc);
}
