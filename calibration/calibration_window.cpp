#include "calibration/calibration_window.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "calibration/calibration.h"
#include "calibration/calibration_file.h"
#include "calibration/calibration_steps.h"
#include "card/card_sampler.h"
#include "card/followed_cycle.h"
#include "card/game_client_window.h"
#include "card/game_window_notes.h"
#include "framework/component.h"
#include "framework/handles.h"
#include "framework/job_inbox.h"
#include "framework/subclass.h"
#include "framework/text.h"
#include "framework/window_object.h"
#include "framework/worker.h"
#include "framework/worker_thread.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "util/pixel.h"

namespace {

// Often enough for a live view of the pointer and to see every card of a fast cycle several times.
constexpr UINT kTickMs = 20;
constexpr UINT_PTR kTickTimer = 1;

// The magnifier: the pixels around the pointer, each drawn as a square.
constexpr int kMagnifiedPixels = 11;
constexpr int kZoom = 11;
constexpr RECT kMagnifierBox{12, 12, 12 + kMagnifiedPixels * kZoom, 12 + kMagnifiedPixels * kZoom};

constexpr int kClientWidth = 440, kClientHeight = 510;
constexpr int kTextLeft = 148, kRight = kClientWidth - 12;
constexpr int kRowCount = CalibrationView::kRowCount;
constexpr int kStatusTop = 150;
constexpr int kFirstRowTop = 270, kRowHeight = 24, kSwatchSize = 18;

RECT SwatchBox(int row) {
    const int top = kFirstRowTop + row * kRowHeight;
    return {12, top, 12 + kSwatchSize, top + kSwatchSize};
}

std::wstring Wide(const std::string& utf8) { return framework::WideFromCodePage(utf8, CP_UTF8); }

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

// Where the pointer is: on the screen, and in the game client's client coordinates when it runs.
struct Pointer {
    POINT screen{};
    PointerPlace place;
};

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

Pointer LocatePointer() {
    Pointer pointer;
    GetCursorPos(&pointer.screen);
    POINT point = pointer.screen;
    HWND client = FindGameClient();
    if (client) {
        ScreenToClient(client, &point);
        RECT area{};
        GetClientRect(client, &area);
        pointer.place.where = PointInClient(game_client::ClientPoint{point.x, point.y}, {area.right, area.bottom})
                                  ? PointerPlace::Where::InClient
                                  : PointerPlace::Where::OutsideClient;
    }
    pointer.place.x = point.x;
    pointer.place.y = point.y;
    pointer.place.onOwnWindow = OnOwnWindowOverClient(pointer.screen, client);
    return pointer;
}

// Set from the open's start until the player closes the window: a second open in between brings the
// one forward instead of making another, and one after the close makes a new one while the old goes.
std::atomic<bool> calibrationOpen{false};
// The open one and its inbox, from its creation until the player closes it.
std::atomic<HWND> openCalibration{nullptr};
std::atomic<HWND> openCalibrationInbox{nullptr};

class CalibrationWindow;
// The calibration window of this thread, while it lives: where the take-point key's presses go.
thread_local CalibrationWindow* thisThreadsCalibration = nullptr;

class CalibrationWindow : public framework::WindowObject<CalibrationWindow> {
public:
    CalibrationWindow(HWND owner, std::wstring iniPath) : owner_(owner), iniPath_(std::move(iniPath)) {}
    void OnTakePointKey();

private:
    friend class framework::WindowObject<CalibrationWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCreate();
    void OnClose();
    void OnTick();
    void OnCommand(int id);
    void Paint(HDC dc);

    void FollowPointer(const Pointer& pointer);
    void ShowMagnified(Magnified magnified);
    void ReadCardPointFor(int watch);
    void ShowWatched(CardColour sample);
    void Show();
    static void SetText(HWND control, const std::wstring& text);
    HWND AddControl(const wchar_t* className, DWORD style, RECT box, int id = 0);
    void Forget();

    HWND owner_;  // the panel, whose thread holds the settings
    std::wstring iniPath_;
    CalibrationSteps steps_;
    framework::OwnedTimer ticks_;
    HWND position_ = nullptr, colour_ = nullptr, status_ = nullptr, save_ = nullptr, copyBox_ = nullptr;
    HWND rows_[kRowCount]{};
    CalibrationSteps::Phase shownPhase_ = CalibrationSteps::Phase::Pointing;
    Magnified magnified_;
    // The screen is read here, off the window's thread: a read waits about 20 ms on a Windows
    // desktop, and the live view keeps its pace. Its answers come back to this thread and go with
    // the window.
    framework::WorkerThread reads_;
    // The take-point key is read by the panel's hotkey poll, which hands its presses here.
    framework::JobInbox keyPresses_;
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
    case WM_CLOSE: OnClose(); return 0;
    case WM_DESTROY:
        Forget();
        FollowCalibration(false);
        ticks_.Stop();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window(), message, wParam, lParam);
}

HWND CalibrationWindow::AddControl(const wchar_t* className, DWORD style, RECT box, int id) {
    framework::WindowCreation<wchar_t> creation;
    creation.className = className;
    creation.title = L"";
    creation.style = WS_VISIBLE | style;
    creation.place = box;
    creation.parent = window();
    creation.menuOrId = framework::ChildId(id);
    return framework::CreateSystemControl(creation);
}

void CalibrationWindow::OnCreate() {
    FollowCalibration(true);
    thisThreadsCalibration = this;
    openCalibration = window();
    openCalibrationInbox = keyPresses_.window();
    // Two lines for the position: "(游戏客户端外 / outside the game client)" does not fit beside it.
    position_ = AddControl(L"STATIC", SS_LEFT, {kTextLeft, 12, kRight, 44});
    colour_ = AddControl(L"STATIC", SS_LEFT, {kTextLeft, 48, kRight, 66});
    HWND instructions = AddControl(L"STATIC", SS_LEFT, {kTextLeft, 72, kRight, kStatusTop - 4});
    SetText(instructions, Wide(CalibrationInstructions()));
    status_ = AddControl(L"STATIC", SS_LEFT, {12, kStatusTop, kRight, kFirstRowTop - 8});
    for (int row = 0; row < kRowCount; ++row) {
        const RECT swatch = SwatchBox(row);
        rows_[row] = AddControl(L"STATIC", SS_LEFT, {swatch.right + 10, swatch.top + 2, kRight, swatch.bottom + 2});
    }
    const int buttonTop = kFirstRowTop + kRowCount * kRowHeight + 6;
    save_ = AddControl(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, {12, buttonTop, 132, buttonTop + 26},
                       kCalibrationSaveButtonId);
    SetText(save_, Wide(kCalibrationSaveLabel));
    // Scrolls: its first line names the file whole, however long its path.
    copyBox_ = AddControl(L"EDIT", ES_MULTILINE | ES_READONLY | WS_BORDER | WS_VSCROLL, {12, buttonTop + 34, kRight, kClientHeight - 10},
                          kCalibrationCopyBoxId);
    ShowWindow(copyBox_, SW_HIDE);
    Show();
    ticks_.Start(window(), kTickTimer, kTickMs);
}

void CalibrationWindow::OnClose() {
    Forget();
    calibrationOpen = false;
    DestroyWindow(window());
}

// No longer the open one, nor this thread's: later presses of the key find nothing here.
void CalibrationWindow::Forget() {
    HWND self = window(), inbox = keyPresses_.window();
    openCalibration.compare_exchange_strong(self, nullptr);
    openCalibrationInbox.compare_exchange_strong(inbox, nullptr);
    if (thisThreadsCalibration == this) thisThreadsCalibration = nullptr;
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
        SendMessageW(window(), WM_CLOSE, 0, 0);
        return;
    }
    // While watching, the card point's read alone: where a screen read is slow, the samples keep
    // their pace.
    if (steps_.phase() != CalibrationSteps::Phase::Watching) FollowPointer(LocatePointer());
    steps_.FollowCycle(UnendedCycleNumber());
    if (steps_.Tick(GetTickCount64())) ReadCardPointFor(steps_.watch());
    Show();
}

// The pointer is where it is when the key goes down, which may be between two ticks.
void CalibrationWindow::OnTakePointKey() {
    steps_.FollowCycle(UnendedCycleNumber());
    steps_.TakePointKeyDown(LocatePointer().place, GetTickCount64());
    Show();
}

void CalibrationWindow::FollowPointer(const Pointer& pointer) {
    SetText(position_, Wide(CalibrationSteps::PlaceText(pointer.place)));
    reads_.Ask([this, centre = pointer.screen]() -> framework::WorkerThread::Answer {
        return [this, magnified = ReadAround(centre)]() mutable { ShowMagnified(std::move(magnified)); };
    });
}

void CalibrationWindow::ShowMagnified(Magnified magnified) {
    magnified_ = std::move(magnified);
    const std::size_t centre = magnified_.pixels.size() / 2;
    std::optional<CardColour> colour;
    if (magnified_.centreOnScreen && centre < magnified_.pixels.size()) colour = ColourOf(magnified_.pixels[centre]);
    SetText(colour_, Wide(CalibrationSteps::ColourText(colour)));
    InvalidateRect(window(), &kMagnifierBox, FALSE);
}

void CalibrationWindow::ReadCardPointFor(int watch) {
    reads_.Ask([this, x = steps_.pointX(), y = steps_.pointY(), watch]() -> framework::WorkerThread::Answer {
        return [this, watch, sample = ReadCardPoint(x, y).value_or(kUnreadableColour)] {
            if (steps_.Sample(watch, sample)) ShowWatched(sample);
        };
    });
}

// The live view while watching, from the watch's own samples: another read of the screen each tick
// would slow the watch where a read is slow.
void CalibrationWindow::ShowWatched(CardColour sample) {
    const PointerPlace watched{steps_.pointX(), steps_.pointY(), PointerPlace::Where::InClient};
    SetText(position_, Wide(CalibrationSteps::PlaceText(watched)));
    const COLORREF colour = RGB(sample.red, sample.green, sample.blue);
    ShowMagnified({std::vector<COLORREF>(kMagnifiedPixels * kMagnifiedPixels, colour), true});
}

void CalibrationWindow::Show() {
    const CalibrationView& view = steps_.View();
    // The lines to copy and the values before the status: whoever reads the status then finds them.
    SetText(copyBox_, Wide(view.copyText));
    ShowWindow(copyBox_, view.copyText.empty() ? SW_HIDE : SW_SHOW);
    for (int row = 0; row < kRowCount; ++row) SetText(rows_[row], Wide(view.rows[row]));
    EnableWindow(save_, view.saveEnabled);
    SetText(status_, Wide(view.status));
    // A new phase has new swatches.
    if (steps_.phase() != shownPhase_) InvalidateRect(window(), nullptr, FALSE);
    shownPhase_ = steps_.phase();
}

void CalibrationWindow::OnCommand(int id) {
    if (id != kCalibrationSaveButtonId) return;
    const std::optional<CardCalibration> calibration = steps_.Confirm();
    if (!calibration) return;
    // The player has confirmed these values: they are used from now on, even if the file refuses them,
    // by the panel's thread, which holds the settings.
    framework::RunOnWindowThread(owner_, [calibration = *calibration] {
        UseSettings(Calibrated(ActiveSettings(), calibration));
    });
    steps_.Saved(SaveCalibratedCard(iniPath_, *calibration), framework::CodePageFromWide(iniPath_, CP_UTF8));
    Show();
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
    const std::optional<FoundCards>& found = steps_.found();
    for (int row : {CalibrationView::kYellow, CalibrationView::kRed, CalibrationView::kBlue}) {
        const RECT box = SwatchBox(row);
        if (!found) {
            FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
            continue;
        }
        const CardColour c = row == CalibrationView::kYellow ? found->yellow
                             : row == CalibrationView::kRed  ? found->red
                                                             : found->blue;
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
    const std::wstring title = Wide(kCalibrationTitle);
    framework::WindowCreation<wchar_t> creation;
    creation.className = kCalibrationWindowClass;
    creation.title = title.c_str();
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
        // One at a time: choosing the entry again brings it forward (once it is made).
        if (HWND open = openCalibration.load()) SetForegroundWindow(open);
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

DWORD WINAPI TakeCalibrationPoint(void*) {
    if (HWND inbox = openCalibrationInbox.load())
        framework::RunOnWindowThread(inbox, [] {
            if (thisThreadsCalibration) thisThreadsCalibration->OnTakePointKey();
        });
    return 0;
}

void AddCalibrationMenuEntry(HWND window) {
    HMENU menu = GetSystemMenu(window, FALSE);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kCalibrateCommand, Wide(kCalibrateMenuText).c_str());
    framework::Subclass(window, CalibrationMenuProc);
}
