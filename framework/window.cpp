#include "framework/window.h"

#include <ole2.h>
#include <olectl.h>

#include <memory>

#include "framework/files.h"
#include "framework/handles.h"
#include "framework/runtime.h"
#include "framework/window_internal.h"

namespace framework {
namespace {

constexpr wchar_t kWindowClass[] = L"QuorvelForm";
constexpr wchar_t kControlClass[] = L"QuorvelControl";

IPicture* LoadPicture(const ByteSet& bytes) {
    if (bytes.empty()) return nullptr;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory) return nullptr;
    if (void* data = GlobalLock(memory)) {
        std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(data));
        GlobalUnlock(memory);
    }
    IStream* stream = nullptr;
    // The stream frees the memory when it is released.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        GlobalFree(memory);
        return nullptr;
    }
    IPicture* picture = nullptr;
    OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture));
    stream->Release();
    return picture;
}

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
    UINT format = DT_LEFT | DT_NOPREFIX;
    format |= control.form.kind == ControlKind::TransparentLabel ? DT_SINGLELINE | DT_VCENTER
                                                                 : (control.form.wordWrap ? DT_WORDBREAK : 0u);
    DrawTextW(dc, control.wideText.c_str(), static_cast<int>(control.wideText.size()), &box, format);
}

}  // namespace

class FormWindow {
public:
    explicit FormWindow(const WindowForm& form) : form_(form), border_(form.border) {}

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    bool Create();
    HWND handle() const { return hwnd_; }
    ControlState* control(int n) {
        return n >= 1 && n <= static_cast<int>(controls_.size()) ? controls_[n - 1].get() : nullptr;
    }
    WindowProperties& properties() { return properties_; }
    const WindowForm& form() const { return form_; }
    int border() const { return border_; }
    void ApplyBorder(int border);
    void ApplyTimerPeriod(int n, int periodMs);

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleControlMessage(ControlState& control, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void OnTimer(WPARAM id);
    void OnClose();
    bool OnQueryEndSession();
    void OnEndSession(bool ending);
    void OnDestroy();
    bool OnSetCursor(HWND under, LPARAM lParam);
    void OnLeftButtonDown(LPARAM lParam, HWND from);
    void OnAppendText(int n, const Text& text);
    void OnEraseBackground(HDC dc);
    void PaintControl(ControlState& control, HDC dc);

    WindowForm form_;
    int border_;
    HWND hwnd_ = nullptr;
    std::vector<std::unique_ptr<ControlState>> controls_;
    WindowProperties properties_;
};

LRESULT CALLBACK FormWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    FormWindow* self = nullptr;
    if (message == WM_NCCREATE) {
        // Attach here: messages arrive before CreateWindowEx returns.
        self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        delete self;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT FormWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_QUERYENDSESSION: return OnQueryEndSession();
    case WM_ENDSESSION: OnEndSession(wParam != FALSE); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_SETCURSOR:
        if (OnSetCursor(reinterpret_cast<HWND>(wParam), lParam)) return TRUE;
        break;
    case WM_LBUTTONDOWN: OnLeftButtonDown(lParam, hwnd_); return 0;
    case WM_ERASEBKGND: OnEraseBackground(reinterpret_cast<HDC>(wParam)); return 1;
    case kSetTimerPeriodMessage: ApplyTimerPeriod(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case kAppendTextMessage: OnAppendText(static_cast<int>(wParam), *reinterpret_cast<const Text*>(lParam)); return 0;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK FormWindow::ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* control = static_cast<ControlState*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        control->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    }
    auto* control = reinterpret_cast<ControlState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!control || message == WM_NCDESTROY) return DefWindowProcW(hwnd, message, wParam, lParam);
    return control->owner->HandleControlMessage(*control, message, wParam, lParam);
}

LRESULT FormWindow::HandleControlMessage(ControlState& control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PaintDC dc(control.hwnd);
        PaintControl(control, dc.get());
        return 0;
    }
    case WM_PRINTCLIENT: PaintControl(control, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && !control.properties.pointer.empty()) {
            SetCursor(control.properties.cursor());
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN: OnLeftButtonDown(lParam, control.hwnd); return 0;
    }
    return DefWindowProcW(control.hwnd, message, wParam, lParam);
}

bool FormWindow::Create() {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int left = form_.centred ? (screenWidth - form_.width) / 2 : form_.storedLeft;
    const int top = form_.centred ? (screenHeight - form_.height) / 2 : form_.storedTop;
    const std::wstring title = WideFromCodePage(form_.title);
    HWND hwnd = CreateWindowExW(form_.topMost ? WS_EX_TOPMOST : 0, kWindowClass, title.c_str(),
                                StyleForBorder(border_, form_), left, top, form_.width, form_.height, nullptr,
                                nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd) return false;
    WindowCreated();
    if (form_.iconResource) {
        for (int size : {32, 16}) {
            auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(form_.iconResource),
                                                      IMAGE_ICON, size, size, LR_SHARED));
            if (icon) SendMessageW(hwnd, WM_SETICON, size == 32 ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
    }
    CreateControls();
    return true;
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
        if (controlForm.pictureResource) control->picture.reset(LoadPicture(ResourceBytes(controlForm.pictureResource)));

        HWND parent = hwnd_;
        if (ControlState* parentControl = this->control(controlForm.parent); parentControl && parentControl->hwnd)
            parent = parentControl->hwnd;
        const DWORD common = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (controlForm.border ? WS_BORDER : 0);
        const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlIdBase + n));
        switch (controlForm.kind) {
        case ControlKind::PictureBox:
        case ControlKind::Label:
            CreateWindowExW(0, kControlClass, L"", common | WS_CLIPCHILDREN, controlForm.left, controlForm.top,
                            controlForm.width, controlForm.height, parent, id, GetModuleHandleW(nullptr), control.get());
            break;
        case ControlKind::EditBox: {
            const DWORD editStyle = controlForm.multiLine ? ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL : ES_AUTOHSCROLL;
            control->hwnd = CreateWindowExW(controlForm.border ? WS_EX_CLIENTEDGE : 0, L"EDIT", control->wideText.c_str(),
                                            (common & ~WS_BORDER) | WS_TABSTOP | editStyle, controlForm.left,
                                            controlForm.top, controlForm.width, controlForm.height, parent, id,
                                            GetModuleHandleW(nullptr), nullptr);
            if (control->font.get()) SendMessageW(control->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control->font.get()), FALSE);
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
    const LONG keep = GetWindowLongW(hwnd_, GWL_STYLE) & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED);
    SetWindowLongW(hwnd_, GWL_STYLE, static_cast<LONG>(StyleForBorder(border, form_)) | keep);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void FormWindow::ApplyTimerPeriod(int n, int periodMs) {
    ControlState* timer = control(n);
    if (!timer || timer->form.kind != ControlKind::Timer) return;
    if (periodMs < 0) periodMs = 0;
    if (periodMs == timer->period) return;  // the same period again keeps the phase
    timer->period = periodMs;
    if (periodMs > 0)
        SetTimer(hwnd_, static_cast<UINT_PTR>(kControlIdBase + n), static_cast<UINT>(periodMs), nullptr);
    else
        KillTimer(hwnd_, static_cast<UINT_PTR>(kControlIdBase + n));
}

void FormWindow::OnTimer(WPARAM id) {
    ControlState* timer = control(static_cast<int>(id) - kControlIdBase);
    if (timer && timer->period > 0 && timer->form.onTick) timer->form.onTick();
}

void FormWindow::OnClose() {
    if (form_.onCanClose) {
        const std::optional<bool> verdict = form_.onCanClose();
        if (verdict == false) return;
    }
    DestroyWindow(hwnd_);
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
    for (int n = 1; n <= static_cast<int>(controls_.size()); ++n) ApplyTimerPeriod(n, 0);
    WindowDestroyed();
}

bool FormWindow::OnSetCursor(HWND under, LPARAM lParam) {
    if (under != hwnd_ || LOWORD(lParam) != HTCLIENT || properties_.pointer.empty()) return false;
    SetCursor(properties_.cursor());
    return true;
}

void FormWindow::OnLeftButtonDown(LPARAM lParam, HWND from) {
    if (properties_.dragToMove != 1) return;
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(from, &point);
    PostMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void FormWindow::OnAppendText(int n, const Text& bytes) {
    ControlState* edit = control(n);
    if (!edit || !edit->hwnd || edit->form.kind != ControlKind::EditBox) return;
    const std::wstring text = WidePieceForEditBox(*edit, bytes);
    const int end = GetWindowTextLengthW(edit->hwnd);
    SendMessageW(edit->hwnd, EM_SETSEL, end, end);
    SendMessageW(edit->hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(edit->hwnd, EM_SCROLLCARET, 0, 0);
}

void FormWindow::OnEraseBackground(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    GdiObject<HBRUSH> brush(CreateSolidBrush(form_.background));
    FillRect(dc, &client, brush.get());
}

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
        control.picture->Render(dc, 0, 0, client.right, client.bottom, 0, height, width, -height, nullptr);
    }
    if (control.form.kind == ControlKind::Label) PaintText(dc, control, client);
    // Windowless transparent labels that sit on this control.
    for (const auto& child : controls_) {
        if (child->form.kind == ControlKind::TransparentLabel && child->form.parent == control.number)
            PaintText(dc, *child, child->rect);
    }
}

void RegisterWindowClasses() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = FormWindow::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);

    windowClass.lpfnWndProc = FormWindow::ControlProc;
    windowClass.lpszClassName = kControlClass;
    RegisterClassExW(&windowClass);
}

Component CreateFromForm(const WindowForm& form) {
    auto* window = new FormWindow(form);
    if (!window->Create()) {
        delete window;
        FatalError(WindowNotCreatedMessage(form.title));
    }
    // From here the window owns the object and deletes it at WM_NCDESTROY.
    const Component component{window->handle(), 0};
    if (form.onCreated) form.onCreated(component);
    if (form.visible && IsWindow(component.window)) {
        ShowWindow(component.window, SW_SHOW);
        UpdateWindow(component.window);
    }
    return component;
}

bool IsFormWindow(HWND hwnd) {
    static const ATOM formAtom = [] {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        return static_cast<ATOM>(GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClass, &info));
    }();
    DWORD processId = 0;
    if (!hwnd || !GetWindowThreadProcessId(hwnd, &processId) || processId != GetCurrentProcessId()) return false;
    return static_cast<ATOM>(GetClassLongW(hwnd, GCW_ATOM)) == formAtom;
}

FormWindow* OwnFormWindow(HWND hwnd) {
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
    return window && component.control == 0 ? window->border() : kBorderNone;
}

void ApplyOwnBorder(Component component, int border) {
    if (FormWindow* window = OwnFormWindow(component.window); window && component.control == 0) window->ApplyBorder(border);
}

void ApplyOwnTimerPeriod(Component timer, int periodMs) {
    if (FormWindow* window = OwnFormWindow(timer.window)) window->ApplyTimerPeriod(timer.control, periodMs);
}

}  // namespace framework
