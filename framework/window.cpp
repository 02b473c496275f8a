#include "framework/window.h"

#include <ole2.h>
#include <olectl.h>

#include <memory>

#include "framework/files.h"
#include "framework/handles.h"
#include "framework/job_inbox.h"
#include "framework/runtime.h"
#include "framework/window_internal.h"
#include "framework/window_requests.h"

namespace framework {
namespace {

constexpr wchar_t kWindowClass[] = L"QuorvelForm";
constexpr wchar_t kControlClass[] = L"QuorvelControl";

// Gives an empty reference on failure, and PaintControl then draws no picture.
ComReference<IPicture> LoadPicture(const ByteSet& bytes) {
    if (bytes.empty()) return {};
    // CreateStreamOnHGlobal needs movable memory, hence the lock and unlock around the copy.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory) return {};
    void* data = GlobalLock(memory);
    if (!data) {
        GlobalFree(memory);
        return {};
    }
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(data));
    GlobalUnlock(memory);
    ComReference<IStream> stream;
    // The stream frees the memory when it is released.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.put()))) {
        // The stream takes the memory over only when it is made, so on this path it must still be
        // freed here.
        GlobalFree(memory);
        return {};
    }
    ComReference<IPicture> picture;
    OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                   reinterpret_cast<void**>(picture.put()));
    return picture;
}

// Serves both creation and ApplyBorder, so a border changed later follows the same rules. Without
// a border the form's button settings have no effect, as there is no caption to hold them.
DWORD StyleForBorder(int border, const WindowForm& form) {
    if (border == kBorderNone) return WS_POPUP | WS_CLIPCHILDREN;
    DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
    if (form.systemMenu) style |= WS_SYSMENU;
    if (form.minimiseButton) style |= WS_MINIMIZEBOX;
    if (form.maximiseButton) style |= WS_MAXIMIZEBOX;
    if (border == kBorderSizable) style |= WS_THICKFRAME;
    return style;
}

void PaintText(HDC dc, const ControlState& control, RECT box) {
    SetTextColor(dc, control.form.textColour);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ font = control.font.get() ? static_cast<HGDIOBJ>(control.font.get()) : GetStockObject(DEFAULT_GUI_FONT);
    SelectedObject selected(dc, font);
    // DT_NOPREFIX shows an "&" as it is. DT_VCENTER works only together with DT_SINGLELINE, so a
    // transparent label is one centred line, while other text starts at the top and may wrap.
    UINT format = DT_LEFT | DT_NOPREFIX;
    format |= control.form.kind == ControlKind::TransparentLabel ? DT_SINGLELINE | DT_VCENTER
                                                                 : (control.form.wordWrap ? DT_WORDBREAK : 0u);
    DrawTextW(dc, control.wideText.c_str(), static_cast<int>(control.wideText.size()), &box, format);
}

// The parts of a window's creation that its form decides.
WindowCreation<wchar_t> CreationOf(const WindowForm& form, const std::wstring& title) {
    // A form 800 wide on a primary screen 1920 wide gets left = (1920 - 800) / 2 = 560.
    const int left = form.centred ? (GetSystemMetrics(SM_CXSCREEN) - form.width) / 2 : form.storedLeft;
    const int top = form.centred ? (GetSystemMetrics(SM_CYSCREEN) - form.height) / 2 : form.storedTop;
    WindowCreation<wchar_t> creation;
    creation.className = kWindowClass;
    // Only the pointer is kept: the caller's title has to outlive the creation.
    creation.title = title.c_str();
    creation.style = StyleForBorder(form.border, form);
    creation.exStyle = form.topMost ? WS_EX_TOPMOST : 0;
    creation.place = {left, top, left + form.width, top + form.height};
    return creation;
}

}  // namespace

// Controls are numbered from 1 in the order of the form's list, and control n sits at controls_[n
// - 1]; number 0 stands for the form itself. The unique_ptr keeps each ControlState at one address
// while the vector grows.
class FormWindow : public WindowObject<FormWindow> {
public:
    explicit FormWindow(const WindowForm& form) : form_(form), border_(form.border) {}

    // The icons and the controls, once the window exists.
    void Furnish();
    ControlState* control(int n) {
        // Number 0, a negative number and one past the end all give nullptr, which callers test
        // for.
        return n >= 1 && n <= static_cast<int>(controls_.size()) ? controls_[n - 1].get() : nullptr;
    }
    WindowProperties& properties() { return properties_; }
    int border() const { return border_; }
    void ApplyBorder(int border);
    void Apply(const WindowRequest& request);
    LRESULT HandleControlMessage(ControlState& control, UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend class WindowObject<FormWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void ApplyTimerPeriod(int n, int periodMs);
    void ApplyQueuedRequests();
    void OnCreate();
    void OnTimer(WPARAM id);
    void OnClose();
    bool OnQueryEndSession();
    void OnEndSession(bool ending);
    void OnDestroy();
    void OnFinalDestroy();
    bool OnSetCursor(HWND under, LPARAM lParam);
    void OnLeftButtonDown(LPARAM lParam, HWND from);
    void OnAppendText(int n, const Text& text);
    void OnEraseBackground(HDC dc);
    void PaintControl(ControlState& control, HDC dc);
    void StopCounting();

    // A copy, so the caller's form need not outlive the window.
    WindowForm form_;
    // The border in force now; after ApplyBorder it may differ from form_.border.
    int border_;
    bool counted_ = false;  // among the framework's live windows, from WM_CREATE to WM_DESTROY
    std::vector<std::unique_ptr<ControlState>> controls_;
    WindowProperties properties_;
};

LRESULT FormWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: OnCreate(); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    // Returning 0 keeps the message from DefWindowProcW, which would destroy the window even when
    // OnClose refuses.
    case WM_CLOSE: OnClose(); return 0;
    case WM_QUERYENDSESSION: return OnQueryEndSession();
    case WM_ENDSESSION: OnEndSession(wParam != FALSE); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    // Breaks rather than returns, so that DefWindowProcW still does its own final clean-up.
    case WM_NCDESTROY: OnFinalDestroy(); break;
    case WM_SETCURSOR:
        if (OnSetCursor(reinterpret_cast<HWND>(wParam), lParam)) return TRUE;
        break;
    case WM_LBUTTONDOWN: OnLeftButtonDown(lParam, window()); return 0;
    case WM_ERASEBKGND: OnEraseBackground(reinterpret_cast<HDC>(wParam)); return 1;
    case kWakeMessage: ApplyQueuedRequests(); return 0;
    }
    return DefWindowProcW(window(), message, wParam, lParam);
}

LRESULT ControlState::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE comes ahead of WM_CREATE and painting, so hwnd is set before
    // HandleControlMessage needs it for those. The owner must be set before the window is created,
    // as the next line uses it at once.
    if (message == WM_NCCREATE) hwnd = window();
    return owner->HandleControlMessage(*this, message, wParam, lParam);
}

LRESULT FormWindow::HandleControlMessage(ControlState& control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PaintDC dc(control.hwnd);
        PaintControl(control, dc.get());
        return 0;
    }
    case WM_PRINTCLIENT: PaintControl(control, reinterpret_cast<HDC>(wParam)); return 0;
    // Reports the background as erased, since PaintControl fills it while painting.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
        // Without a pointer of its own the control leaves the message to DefWindowProcW, which
        // offers it to the parent first.
        if (LOWORD(lParam) == HTCLIENT && !control.properties.pointer.empty()) {
            SetCursor(control.properties.cursor());
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN: OnLeftButtonDown(lParam, control.hwnd); return 0;
    }
    return DefWindowProcW(control.hwnd, message, wParam, lParam);
}

void FormWindow::Furnish() {
    if (form_.iconResource) {
        for (int size : {32, 16}) {
            // LR_SHARED leaves the icons to the system, so nothing here destroys them.
            auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(form_.iconResource),
                                                      IMAGE_ICON, size, size, LR_SHARED));
            if (icon) SendMessageW(window(), WM_SETICON, size == 32 ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
    }
    CreateControls();
}

void FormWindow::CreateControls() {
    int n = 0;
    for (const ControlForm& controlForm : form_.controls) {
        ++n;
        auto control = std::make_unique<ControlState>();
        control->owner = this;
        control->number = n;
        control->form = controlForm;
        control->rect = {controlForm.left, controlForm.top, controlForm.left + controlForm.width,
                         controlForm.top + controlForm.height};
        control->wideText = WideFromCodePage(controlForm.text);
        if (controlForm.font) {
            const FontForm& font = *controlForm.font;
            control->font.reset(CreateFontW(-font.height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
                                            static_cast<BYTE>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                            CLEARTYPE_QUALITY, DEFAULT_PITCH, font.face.c_str()));
        }
        if (controlForm.pictureResource) control->picture = LoadPicture(ResourceBytes(controlForm.pictureResource));

        HWND parent = window();
        if (ControlState* parentControl = this->control(controlForm.parent); parentControl && parentControl->hwnd)
            parent = parentControl->hwnd;
        const DWORD common = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (controlForm.border ? WS_BORDER : 0);
        const HMENU id = ChildId(kControlIdBase + n);
        switch (controlForm.kind) {
        case ControlKind::PictureBox:
        case ControlKind::Label: {
            WindowCreation<wchar_t> creation;
            creation.className = kControlClass;
            creation.title = L"";
            creation.style = common | WS_CLIPCHILDREN;
            creation.place = control->rect;
            creation.parent = parent;
            creation.menuOrId = id;
            control->CreateWindowFor(creation);
            break;
        }
        case ControlKind::EditBox: {
            const DWORD editStyle = controlForm.multiLine ? ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL : ES_AUTOHSCROLL;
            WindowCreation<wchar_t> creation;
            creation.className = L"EDIT";
            creation.title = control->wideText.c_str();
            creation.style = (common & ~WS_BORDER) | WS_TABSTOP | editStyle;
            creation.exStyle = controlForm.border ? WS_EX_CLIENTEDGE : 0;
            creation.place = control->rect;
            creation.parent = parent;
            creation.menuOrId = id;
            control->hwnd = CreateSystemControl(creation, control->font.get());
            break;
        }
        case ControlKind::TransparentLabel:  // drawn by its parent over whatever it paints
        case ControlKind::Timer:             // no window: ticks come to the form
            break;
        }
        controls_.push_back(std::move(control));
    }
}

void FormWindow::ApplyBorder(int border) {
    border_ = border;
    // These bits are the window's present state, not its border. Writing the new style without
    // them would, for one, drop WS_VISIBLE from a window that is on the screen.
    const LONG keep = GetWindowLongW(window(), GWL_STYLE) & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED);
    SetWindowLongW(window(), GWL_STYLE, static_cast<LONG>(StyleForBorder(border, form_)) | keep);
    // Windows keeps the old frame measurements until SWP_FRAMECHANGED makes it work them out
    // again; the other flags leave place, size, order and activation alone.
    SetWindowPos(window(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void FormWindow::Apply(const WindowRequest& request) {
    switch (request.kind) {
    case WindowRequest::Kind::TimerPeriod: ApplyTimerPeriod(request.control, request.periodMs); break;
    case WindowRequest::Kind::AppendText: OnAppendText(request.control, request.text); break;
    case WindowRequest::Kind::Job: request.job(); break;
    }
}

void FormWindow::ApplyQueuedRequests() {
    for (const WindowRequest& request : TakeRequests(window())) Apply(request);
}

// The period is the one its timer runs with: a timer the system did not make records none, so
// the next write of the same period tries again rather than being taken for a repeat.
void FormWindow::ApplyTimerPeriod(int n, int periodMs) {
    ControlState* timer = control(n);
    if (!timer || timer->form.kind != ControlKind::Timer) return;
    if (periodMs < 0) periodMs = 0;
    if (periodMs == timer->period) return;  // the same period again keeps the phase
    const auto id = static_cast<UINT_PTR>(kControlIdBase + n);
    // The start is tried a second time before the timer counts as not running. A period of 0 skips
    // both tries and goes on to Stop.
    const bool runs = periodMs > 0 && (timer->timer.Start(window(), id, static_cast<UINT>(periodMs)) ||
                                       timer->timer.Start(window(), id, static_cast<UINT>(periodMs)));
    if (!runs) timer->timer.Stop();
    timer->period = runs ? periodMs : 0;
}

void FormWindow::OnCreate() {
    counted_ = true;
    WindowCreated();
}

void FormWindow::OnTimer(WPARAM id) {
    // A wake-up that could not be posted leaves its requests for here.
    ApplyQueuedRequests();
    // Looked up after the queued requests, because one of them may have just stopped this timer.
    ControlState* timer = control(static_cast<int>(id) - kControlIdBase);
    // A WM_TIMER already in the queue can still arrive after its timer was stopped; period 0 drops
    // it.
    if (timer && timer->period > 0 && timer->form.onTick) timer->form.onTick();
}

void FormWindow::OnClose() {
    if (form_.onCanClose) {
        const std::optional<bool> verdict = form_.onCanClose();
        // Only an explicit false refuses. An empty verdict compares unequal to false, so it lets
        // the window close, and OnQueryEndSession reads it the same way.
        if (verdict == false) return;
    }
    DestroyWindow(window());
}

bool FormWindow::OnQueryEndSession() {
    if (!form_.onCanClose) return true;
    return form_.onCanClose() != false;
}

void FormWindow::OnEndSession(bool ending) {
    // The system ends the process once this returns: this is the last way out.
    if (ending) RunExitRoutine();
}

void FormWindow::OnDestroy() {
    // The timers are stopped while the window handle is still valid; ApplyTimerPeriod passes over
    // controls of other kinds.
    for (int n = 1; n <= static_cast<int>(controls_.size()); ++n) ApplyTimerPeriod(n, 0);
    StopCounting();
}

// Also reached without WM_DESTROY, by a creation refused at WM_CREATE.
void FormWindow::OnFinalDestroy() {
    // Requests still waiting are taken out and dropped, as this window can no longer carry them
    // out.
    TakeRequests(window());
    StopCounting();
}

void FormWindow::StopCounting() {
    // Both WM_DESTROY and WM_NCDESTROY lead here. The flag lets one window lower the count only
    // once, and not at all if WM_CREATE never counted it.
    if (!counted_) return;
    counted_ = false;
    WindowDestroyed();
}

bool FormWindow::OnSetCursor(HWND under, LPARAM lParam) {
    // DefWindowProcW passes a child's WM_SETCURSOR up to the form, so the first test keeps the
    // form's pointer off its controls.
    if (under != window() || LOWORD(lParam) != HTCLIENT || properties_.pointer.empty()) return false;
    SetCursor(properties_.cursor());
    return true;
}

void FormWindow::OnLeftButtonDown(LPARAM lParam, HWND from) {
    if (properties_.dragToMove != 1) return;
    // The non-client message carries screen coordinates. With the client area of the clicked
    // window at (300, 200), a click at (10, 20) becomes (310, 220).
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(from, &point);
    // HTCAPTION makes Windows treat the press as one on the title bar and start a move. It goes to
    // the form even when a control was clicked, so the whole window moves.
    PostMessageW(window(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void FormWindow::OnAppendText(int n, const Text& bytes) {
    ControlState* edit = control(n);
    if (!edit || !edit->hwnd || edit->form.kind != ControlKind::EditBox) return;
    const std::wstring text = WidePieceForEditBox(*edit, bytes);
    const int end = GetWindowTextLengthW(edit->hwnd);
    // An empty selection at the end turns the replacement below into an append, whatever the
    // player had selected before.
    SendMessageW(edit->hwnd, EM_SETSEL, end, end);
    SendMessageW(edit->hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(edit->hwnd, EM_SCROLLCARET, 0, 0);
}

void FormWindow::OnEraseBackground(HDC dc) {
    RECT client;
    GetClientRect(window(), &client);
    GdiObject<HBRUSH> brush(CreateSolidBrush(form_.background));
    FillRect(dc, &client, brush.get());
}

// Later steps cover earlier ones: background, picture, the control's own text, then the
// transparent labels. WM_PAINT and WM_PRINTCLIENT both draw through here, so it uses only the dc
// it is given.
void FormWindow::PaintControl(ControlState& control, HDC dc) {
    RECT client;
    GetClientRect(control.hwnd, &client);
    if (control.form.background) {
        GdiObject<HBRUSH> brush(CreateSolidBrush(*control.form.background));
        FillRect(dc, &client, brush.get());
    }
    if (control.picture) {
        OLE_XSIZE_HIMETRIC width = 0;
        OLE_YSIZE_HIMETRIC height = 0;
        control.picture->get_Width(&width);
        control.picture->get_Height(&height);
        // A picture's vertical axis runs upwards, so the source starts at its full height and goes
        // down by a negative one. The target is the client area, to which the picture is
        // stretched.
        control.picture->Render(dc, 0, 0, client.right, client.bottom, 0, height, width, -height, nullptr);
    }
    if (control.form.kind == ControlKind::Label) PaintText(dc, control, client);
    // Windowless transparent labels that sit on this control.
    for (const auto& child : controls_) {
        // The label's rect is already in this control's client coordinates, because positions in
        // the form are relative to the parent.
        if (child->form.kind == ControlKind::TransparentLabel && child->form.parent == control.number)
            PaintText(dc, *child, child->rect);
    }
}

Component CreateFromForm(const WindowForm& form) {
    // Registered by the first form, on whatever thread; a class already registered stays as it is.
    WindowObject<FormWindow>::RegisterPlainClass(kWindowClass, {.style = CS_DBLCLKS});
    WindowObject<ControlState>::RegisterPlainClass(kControlClass, {.style = CS_DBLCLKS});
    const std::wstring title = WideFromCodePage(form.title);
    FormWindow* window = WindowObject<FormWindow>::CreateOwned(std::make_unique<FormWindow>(form), CreationOf(form, title));
    if (!window) FatalError(WindowNotCreatedMessage(form.title));
    window->Furnish();
    const Component component{window->window(), 0};
    if (form.onCreated) form.onCreated(component);
    if (form.visible && IsWindow(component.window)) {
        ShowWindow(component.window, SW_SHOW);
        UpdateWindow(component.window);
    }
    return component;
}

// FindWindowW looks through the top-level windows of every process, so the result may belong to
// another running copy; OwnFormWindow would refuse such a handle.
HWND FindFormWindow(const Text& title) { return FindWindowW(kWindowClass, WideFromCodePage(title).c_str()); }

bool IsFormWindow(HWND hwnd) { return IsOwnWindowOfClass(hwnd, kWindowClass); }

FormWindow* OwnFormWindow(HWND hwnd) {
    // A form's state has no lock, so other threads get nullptr. The class test comes first because
    // the user data of a foreign window would be no FormWindow.
    if (!IsFormWindow(hwnd) || GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return nullptr;
    return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

ControlState* OwnControl(Component component) {
    FormWindow* window = OwnFormWindow(component.window);
    return window ? window->control(component.control) : nullptr;
}

WindowProperties* OwnProperties(Component component) {
    FormWindow* window = OwnFormWindow(component.window);
    if (!window) return nullptr;
    if (component.control == 0) return &window->properties();
    ControlState* control = window->control(component.control);
    return control ? &control->properties : nullptr;
}

int OwnBorder(Component component) {
    FormWindow* window = OwnFormWindow(component.window);
    // A control, or a window that is not this thread's form, also answers kBorderNone, so that
    // value alone does not prove a borderless form.
    return window && component.control == 0 ? window->border() : kBorderNone;
}

void ApplyOwnBorder(Component component, int border) {
    if (FormWindow* window = OwnFormWindow(component.window); window && component.control == 0) window->ApplyBorder(border);
}

void ApplyOwnRequest(HWND window, const WindowRequest& request) {
    if (FormWindow* form = OwnFormWindow(window))
        form->Apply(request);
    else if (request.kind == WindowRequest::Kind::Job && IsJobInbox(window))
        request.job();
}

}  // namespace framework
