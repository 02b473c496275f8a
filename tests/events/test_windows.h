#pragma once
// Windows for the interception and edge-resizing tests: hidden framework windows, and a recorder
// that sits beneath the interceptor as the window's previous procedure.

#include <windows.h>

#include <map>
#include <vector>

#include "app/program.h"
#include "effects/edge_resizing.h"
#include "events/intercept.h"
#include "framework/window.h"

namespace test_windows {

inline void EnsureInterceptor() {
    if (!interceptorObject) interceptorObject = new 事件拦截类;
    UseInterceptor(interceptorObject);
}

// A window of the framework, hidden unless asked, destroyed with the scope.
class TestWindow {
public:
    explicit TestWindow(int width = 243, int height = 478, int border = framework::kBorderFixed, bool visible = false,
                        int left = 0, int top = 0) {
        framework::WindowForm form;
        form.width = width;
        form.height = height;
        form.border = border;
        form.visible = visible;
        form.topMost = visible;
        form.centred = false;
        form.storedLeft = left;
        form.storedTop = top;
        component_ = framework::CreateFromForm(form);
    }
    ~TestWindow() {
        if (IsWindow(component_.window)) DestroyWindow(component_.window);
        // The framework asks the loop to end when its last window goes; later tests still pump.
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle() const { return component_.window; }
    framework::Component component() const { return component_; }

private:
    framework::Component component_;
};

struct SeenMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Installed before the interceptor, it becomes the procedure the interceptor passes messages on to:
// what it sees is what the window got. Messages listed in answers stop here with that result.
class MessageRecorder {
public:
    static void Install(HWND hwnd) {
        previous()[hwnd] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecorderProc)));
    }
    static void Reset() {
        seen().clear();
        answers().clear();
    }
    static std::vector<SeenMessage>& seen() {
        static std::vector<SeenMessage> messages;
        return messages;
    }
    static std::map<UINT, LRESULT>& answers() {
        static std::map<UINT, LRESULT> table;
        return table;
    }
    static std::vector<SeenMessage> Seen(HWND hwnd, UINT message) {
        std::vector<SeenMessage> found;
        for (const SeenMessage& m : seen())
            if (m.hwnd == hwnd && m.message == message) found.push_back(m);
        return found;
    }

private:
    static std::map<HWND, WNDPROC>& previous() {
        static std::map<HWND, WNDPROC> procedures;
        return procedures;
    }
    static LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        seen().push_back({hwnd, message, wParam, lParam});
        if (auto answer = answers().find(message); answer != answers().end()) return answer->second;
        const auto found = previous().find(hwnd);
        if (found == previous().end()) return DefWindowProcW(hwnd, message, wParam, lParam);
        const WNDPROC next = found->second;
        if (message == WM_NCDESTROY) previous().erase(found);
        return CallWindowProcW(next, hwnd, message, wParam, lParam);
    }
};

}  // namespace test_windows
