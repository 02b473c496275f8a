#pragma once
// Test support, header only so that benchmarks can use it too.

#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/window_object.h"

// Every key event of the system's input stream, as raw input to a window of a thread of its own that
// does nothing else: what the game sees, whichever window has the focus and whatever the pressing
// thread is busy with.
class RawKeyRecorder : public framework::WindowObject<RawKeyRecorder> {
public:
    struct Event {
        unsigned virtualKey;
        bool up;
        DWORD time;
    };

    RawKeyRecorder() {
        std::atomic<bool> ready{false};
        thread_ = std::thread([this, &ready] {
            RegisterPlainClass(L"QuorvelRawKeyRecorder");
            framework::WindowCreation<wchar_t> creation;
            creation.className = L"QuorvelRawKeyRecorder";
            creation.title = L"raw keys";
            creation.style = WS_POPUP;
            HWND hwnd = CreateWindowFor(creation);
            RAWINPUTDEVICE keyboard{1, 6, RIDEV_INPUTSINK, hwnd};
            registered_ = RegisterRawInputDevices(&keyboard, 1, sizeof keyboard) != FALSE;
            ready = true;
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        });
        while (!ready) Sleep(1);
    }
    ~RawKeyRecorder() {
        PostMessageW(window(), WM_CLOSE, 0, 0);
        thread_.join();
    }
    bool registered() const { return registered_; }
    std::vector<Event> EventsOf(unsigned virtualKey) {
        std::lock_guard lock(lock_);
        std::vector<Event> found;
        for (const Event& e : events_)
            if (e.virtualKey == virtualKey) found.push_back(e);
        return found;
    }

private:
    friend class framework::WindowObject<RawKeyRecorder>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_INPUT: OnInput(reinterpret_cast<HRAWINPUT>(lParam)); break;
        case WM_DESTROY: {
            RAWINPUTDEVICE keyboard{1, 6, RIDEV_REMOVE, nullptr};
            RegisterRawInputDevices(&keyboard, 1, sizeof keyboard);
            PostQuitMessage(0);
            return 0;
        }
        }
        return DefWindowProcW(window(), message, wParam, lParam);
    }
    void OnInput(HRAWINPUT input) {
        RAWINPUT data{};
        UINT size = sizeof data;
        if (GetRawInputData(input, RID_INPUT, &data, &size, sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1) ||
            data.header.dwType != RIM_TYPEKEYBOARD)
            return;
        std::lock_guard lock(lock_);
        events_.push_back({data.data.keyboard.VKey, (data.data.keyboard.Flags & RI_KEY_BREAK) != 0, GetTickCount()});
    }

    std::thread thread_;
    bool registered_ = false;
    std::mutex lock_;
    std::vector<Event> events_;
};
